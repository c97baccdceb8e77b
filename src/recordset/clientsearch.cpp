/*
 * Finds clients by typed words, through the store's full-text index when it is ready and otherwise
 * by reading the whole table. Each find first calls prepare(), which makes the index, starts its
 * background filling or learns that its name is taken. The two flags set there are never cleared,
 * so once either is set later finds skip that work. A failure to prepare does not fail the find,
 * it only leads to the slower pass.
 */
#include "recordset/clientsearch.h"

#include "common/messageport.h"
#include "records/wordstarts.h"
#include "store/clientstore.h"
#include "store/findindexfiller.h"

#include <algorithm>

namespace {
// On a server, beyond this many matches the findings come in table order: ranking every one of them
// would make the user wait at each key, and with so many the typed text is not yet what the user is
// looking for. On SQLite the names come first, which costs no more with many matches than with few.
constexpr int kMostRanked = 20000;
} // namespace

ClientSearch::ClientSearch(ClientStore& store) : m_store(store), m_index(store) {}

ClientSearch::~ClientSearch() = default;

std::optional<int> ClientSearch::fillPercent() const
{
    // Empty both before a filling was started and after it has ended, since the finished filler
    // object is kept.
    if (!m_filler || !m_filler->isRunning())
        return std::nullopt;
    return m_filler->percent();
}

QString ClientSearch::fillingText(int percent)
{
    return QStringLiteral("Preparing the find's index: %1% of the clients; until it is ready each find "
                          "reads the whole table.")
        .arg(percent);
}

// The index is begun here (one short write) and filled on the filler's thread.
Status ClientSearch::startFilling()
{
    // Finds go on during the filling and each one comes here, so a running filler must not be
    // replaced by a second.
    if (m_filler && m_filler->isRunning())
        return succeeded();
    Result<FindIndex::State> state = m_index.state();
    if (!state)
        return failed(state.error());
    if (state.value() == FindIndex::State::Missing) {
        if (const Status begun = m_index.begin(kLockWaitMs); !begun)
            return failed(QStringLiteral("The find's index cannot be made in %1 now: %2")
                              .arg(m_store.where(), begun.error()));
        state = m_index.state();
        if (!state)
            return failed(state.error());
    }
    // Filling with no filler running here also covers an index that was begun earlier but not
    // completed; it gets a new filler.
    if (state.value() != FindIndex::State::Filling)
        return succeeded();
    m_filler =
        std::make_unique<FindIndexFiller>(m_store.location(), ClientStore::Options(), m_rowsPerFillStep);
    m_filler->start();
    // Success means only that the filling has started: m_indexed stays false until a later
    // prepare() reads the state as Ready.
    return succeeded();
}

Status ClientSearch::prepare()
{
    if (m_indexed || m_nameTaken)
        return succeeded();
    Result<FindIndex::State> state = m_index.state();
    // A failed state read counts as not unfilled, so nothing is made and the error is returned
    // further down.
    const bool unfilled =
        state && (state.value() == FindIndex::State::Missing || state.value() == FindIndex::State::Filling);
    if (unfilled && m_fillInBackground && !m_store.dialect().isServer())
        return startFilling();
    if (unfilled) {
        const Status made = m_index.make(kLockWaitMs);
        if (!made) {
            // The state is read again to tell a foreign object under the index's name, which is
            // handled below, from a failure worth retrying at the next find.
            state = m_index.state();
            if (!state || state.value() != FindIndex::State::Foreign)
                return failed(QStringLiteral("The find's index cannot be made in %1 now: %2")
                                  .arg(m_store.where(), made.error()));
        }
        state = m_index.state();
    }
    if (!state)
        return failed(state.error());
    if (state.value() == FindIndex::State::Foreign) {
        m_nameTaken = true;
        MessagePort::inform(nullptr,
                            QStringLiteral("The client database %1 holds a table or trigger of another "
                                           "program under a name the find's index needs "
                                           "(checkinformation_find). Checkwright leaves it as it is and "
                                           "finds clients by reading the whole table, which takes longer "
                                           "with many clients.")
                                .arg(m_store.where()));
        return succeeded();
    }
    m_indexed = state.value() == FindIndex::State::Ready;
    return succeeded();
}

Result<QList<ClientSearch::Found>> ClientSearch::find(const QString& typed, int limit)
{
    const QStringList typedWords = WordStarts::words(typed);
    if (typedWords.isEmpty() || limit <= 0)
        return Result<QList<Found>>::success({});
    // Held until the function returns, so the short wait covers preparing, the index query and the
    // pass alike.
    const ClientStore::ShortLockWait wait(m_store, kLockWaitMs);
    prepare();
    if (m_indexed) {
        // An empty but successful answer is final; only a failed query goes on to the pass.
        Result<QList<Found>> found = m_index.find(typedWords, limit, kMostRanked);
        if (found)
            return found;
    }
    return findByPass(typed, limit);
}

// Without the index: every client is read in table order and matched by the index's own rule.
Result<QList<ClientSearch::Found>> ClientSearch::findByPass(const QString& typed, int limit)
{
    QList<Found> found;
    const Status passed = m_index.forEachClient([&](const Found& client, const QStringList& texts) {
        // The line break keeps neighbouring texts apart: "12" and "34" must not be matched as
        // "1234".
        if (WordStarts::matches(typed, texts.join(QLatin1Char('\n'))))
            found.append(client);
        return found.size() < limit;
    });
    if (!passed)
        return Result<QList<Found>>::failure(passed.error());
    return Result<QList<Found>>::success(std::move(found));
}

Result<QList<int>> ClientSearch::foundNumbers(const QList<qint64>& keys, const QString& typed, int limit)
{
    const Result<QList<Found>> found = find(typed, limit);
    if (!found)
        return Result<QList<int>>::failure(found.error());
    QList<int> numbers;
    for (const Found& client : found.value()) {
        // The binary search needs the keys in ascending order. With keys 3, 7, 9 a client of key 7
        // is at index 1 and gets number 2; a client whose key is not in the list is left out, so
        // fewer than `limit` numbers may result.
        const auto at = std::lower_bound(keys.cbegin(), keys.cend(), client.key);
        if (at != keys.cend() && *at == client.key)
            numbers.append(int(at - keys.cbegin()) + 1);
    }
    // The find may return the best matches first, so table order has to be restored.
    std::sort(numbers.begin(), numbers.end());
    return Result<QList<int>>::success(numbers);
}
