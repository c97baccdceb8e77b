#pragma once

#include <QAbstractItemView>
#include <QFileSystemModel>
#include <QTest>
#include <QTreeView>

// Clicks the item for a path in a view over a file system model, as a user would, once the view shows
// it (the model fills in the background); folders above it in a tree are expanded first.
inline void clickPath(QAbstractItemView* view, const QString& path)
{
    QVERIFY(view);
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    QVERIFY(model);
    QModelIndex index;
    QTRY_VERIFY((index = model->index(path)).isValid());
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            tree->expand(parent);
    }
    view->scrollTo(index);
    QTRY_VERIFY(!view->visualRect(index).isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}
