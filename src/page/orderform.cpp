#include "page/orderform.h"

#include "page/pagecomposer.h"

namespace {
using Face = PageElement::Face;

constexpr float kRowHeight = 0.3f;     // one field
constexpr float kHeadingGap = 0.35f;   // from the row above to a section's heading
constexpr float kSectionGap = 0.3f;    // from a section's heading to its first field
constexpr float kLineStart = 2.75f;    // where the writing lines begin
constexpr float kUnderBaseline = 0.2f; // a writing line lies this far below its label's top

class FormComposer : public PageComposer
{
public:
    // A section heading, then its fields, one to a row, each a label and a line to write on.
    void section(const QString& heading, const QStringList& fields)
    {
        m_y += kHeadingGap;
        text(heading, heading, Face::HeadingBold11, OrderForm::kLeft, m_y);
        m_y += kSectionGap;
        for (const QString& field : fields) {
            text(field, field, Face::Times10, OrderForm::kLeft, m_y);
            line(field + QStringLiteral(" line"), kLineStart, m_y + kUnderBaseline, OrderForm::kRight);
            m_y += kRowHeight;
        }
    }
    float y() const { return m_y; }
    void moveTo(float y) { m_y = y; }

private:
    float m_y = 0;
};
} // namespace

CheckPage OrderForm::page()
{
    FormComposer form;
    form.text(QStringLiteral("title"), QStringLiteral("Check Order Form"), Face::TitleBold16, kLeft, 0.5f);
    form.text(QStringLiteral("instructions 1"),
              QStringLiteral("Please fill in every line clearly, as it is to appear on your checks,"),
              Face::Times10, kLeft, 0.9f);
    form.text(QStringLiteral("instructions 2"),
              QStringLiteral("then sign the authorization below and fax this form back to us."),
              Face::Times10, kLeft, 1.08f);
    form.moveTo(1.1f);
    form.section(QStringLiteral("Account holder"),
                 {QStringLiteral("Client name"), QStringLiteral("Address line 2"),
                  QStringLiteral("Address line 3"), QStringLiteral("Address line 4"),
                  QStringLiteral("Address line 5")});
    form.section(QStringLiteral("Bank"),
                 {QStringLiteral("Bank name"), QStringLiteral("Bank address line 2"),
                  QStringLiteral("Bank address line 3"), QStringLiteral("Bank address line 4"),
                  QStringLiteral("Bank address line 5"), QStringLiteral("Branch number")});
    form.section(QStringLiteral("Check details"),
                 {QStringLiteral("Starting check number"), QStringLiteral("Transit number"),
                  QStringLiteral("Account number")});
    form.section(QStringLiteral("Order"), {QStringLiteral("Product"), QStringLiteral("Total")});

    form.moveTo(form.y() + kHeadingGap);
    form.text(QStringLiteral("Authorization"), QStringLiteral("Authorization"), Face::HeadingBold11, kLeft,
              form.y());
    form.moveTo(form.y() + kSectionGap);
    form.text(QStringLiteral("authorization text"),
              QStringLiteral("I authorize the printing of checks drawn on the account above."), Face::Times10,
              kLeft, form.y());
    // Date and signature share the last row, with room below the text for a handwritten signature.
    const float y = form.y() + 0.5f;
    form.text(QStringLiteral("Date"), QStringLiteral("Date"), Face::Times10, kLeft, y);
    form.line(QStringLiteral("Date line"), kLeft + 0.45f, y + kUnderBaseline, 3.25f);
    form.text(QStringLiteral("Signature"), QStringLiteral("Signature"), Face::Times10, 3.6f, y);
    form.line(QStringLiteral("Signature line"), 4.4f, y + kUnderBaseline, kRight);
    return form.take();
}
