/*
 * Keeps an undo and redo list of database edits by taking snapshots of rows. record runs a change
 * inside one transaction, capturing every column of the rows each selection matches before and
 * after, and keeps the pair as a step unless nothing differs. undo and redo write one snapshot
 * back over the other in a transaction, and undoChanges and redoChanges list the differences for
 * the status line. done_ counts the steps currently applied: the step just below it can be undone,
 * the one at it redone.
 */
#include "templates/LayoutHistory.h"

#include <QSqlField>

namespace slipcraft {

namespace {

// Enough for a working session; the oldest steps go first.
constexpr qsizetype kMaxSteps = 500;

// Wraps a table or column name in double quotes and doubles any quote inside, so it goes into SQL
// as an identifier; e.g. a"b becomes "a""b".
QString quoted(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

LayoutHistory::LayoutHistory(Database& db)
    : db_(db)
{
}

// The where text goes in as written, with its values bound from the selection's params; ids come
// back in the order the query returns them.
QList<qint64> LayoutHistory::selectIds(const RowSelection& selection)
{
    QList<qint64> ids;
    SqlQuery rows = db_.query(QStringLiteral("select %1 from %2 where %3")
                                  .arg(quoted(selection.idColumn), quoted(selection.table), selection.where),
                              selection.params);
    while (rows.next())
        ids << rows.value(0).toLongLong();
    return ids;
}

// One query per id, in the order of ids; an id without a row is kept as a row image without
// values, so its position still matches the other image of the step.
LayoutHistory::TableImage LayoutHistory::capture(const QString& table, const QString& idColumn,
                                                 const QList<qint64>& ids)
{
    TableImage image{table, idColumn, {}};
    for (qint64 id : ids) {
        SqlQuery row = db_.query(QStringLiteral("select * from %1 where %2=:id").arg(quoted(table), quoted(idColumn)),
                                 {{QStringLiteral("id"), id}});
        RowImage rowImage{id, std::nullopt};
        if (row.next()) {
            QVariantMap values;
            const QSqlRecord record = row.record();
            for (int i = 0; i < record.count(); ++i)
                values.insert(record.fieldName(i), row.value(i));
            rowImage.values = values;
        }
        image.rows << rowImage;
    }
    return image;
}

// Target and current must list the same tables and the same ids at each index, as record builds
// them; rows are matched by position, not by id.
void LayoutHistory::apply(const QList<TableImage>& target, const QList<TableImage>& current)
{
    for (qsizetype t = 0; t < target.size(); ++t) {
        const TableImage& image = target[t];
        for (qsizetype r = 0; r < image.rows.size(); ++r) {
            const RowImage& row = image.rows[r];
            const RowImage& now = current[t].rows[r];
            const SqlParams key{{QStringLiteral("id"), row.id}};
            // A row absent from the target is deleted, whatever it holds now.
            if (!row.values) {
                db_.execute(QStringLiteral("delete from %1 where %2=:id").arg(quoted(image.table), quoted(image.idColumn)),
                            key);
                continue;
            }
            QStringList columns;
            QStringList names;
            SqlParams values = key;
            int n = 0;
            for (auto it = row.values->cbegin(); it != row.values->cend(); ++it) {
                // Only what the step changed goes back, so later edits of other columns stay.
                if (now.values && now.values->value(it.key()) == it.value())
                    continue;
                const QString name = QStringLiteral("v%1").arg(n++);
                columns << quoted(it.key());
                names << QLatin1Char(':') + name;
                values.insert(name, it.value());
            }
            if (columns.isEmpty())
                continue;
            // When the row exists now only the differing columns are set; when it is absent every
            // column of the target row is inserted, the id column among them, so the row comes
            // back with its old id.
            if (now.values) {
                QStringList assignments;
                for (qsizetype i = 0; i < columns.size(); ++i)
                    assignments << columns[i] + QLatin1Char('=') + names[i];
                db_.execute(QStringLiteral("update %1 set %2 where %3=:id")
                                .arg(quoted(image.table), assignments.join(QLatin1Char(',')), quoted(image.idColumn)),
                            values);
            } else {
                // The insert binds only the v-names, so the id binding is dropped.
                values.remove(QStringLiteral("id"));
                db_.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(quoted(image.table), columns.join(QLatin1Char(',')), names.join(QLatin1Char(','))),
                            values);
            }
        }
    }
}

// Returns false and keeps no step when the change leaves every captured row as it was.
bool LayoutHistory::record(const QString& text, const QList<RowSelection>& rows, const std::function<void()>& change)
{
    Step step{text, {}, {}};
    db_.inTransaction([&] {
        QList<QList<qint64>> idsBefore;
        for (const RowSelection& selection : rows) {
            idsBefore << selectIds(selection);
            step.before << capture(selection.table, selection.idColumn, idsBefore.last());
        }
        change();
        // Rows the change created are found by selecting again; each gets a row without values in
        // the before image at the same index as in the after image, so undoing the step deletes
        // it.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QList<qint64> ids = idsBefore[i];
            for (qint64 id : selectIds(rows[i]))
                if (!ids.contains(id)) {
                    ids << id;
                    step.before[i].rows << RowImage{id, std::nullopt};
                }
            step.after << capture(rows[i].table, rows[i].idColumn, ids);
        }
    });
    if (step.before == step.after)
        return false;
    // Recording after undos drops the steps that could have been redone: with 3 steps and done_ 1,
    // the list is cut to 1, the new step appended and done_ becomes 2. At 501 steps the oldest
    // goes and done_ is 500.
    steps_.resize(done_);
    steps_ << step;
    if (steps_.size() > kMaxSteps)
        steps_.removeFirst();
    done_ = steps_.size();
    return true;
}

QString LayoutHistory::undoText() const
{
    return canUndo() ? steps_[done_ - 1].text : QString();
}

QString LayoutHistory::redoText() const
{
    return canRedo() ? steps_[done_].text : QString();
}

QList<RowChange> LayoutHistory::undoChanges() const
{
    return canUndo() ? changes(steps_[done_ - 1].after, steps_[done_ - 1].before) : QList<RowChange>();
}

QList<RowChange> LayoutHistory::redoChanges() const
{
    return canRedo() ? changes(steps_[done_].before, steps_[done_].after) : QList<RowChange>();
}

// Added and Removed carry the whole row; Changed gives one entry per differing column of a row
// present in both, walking the columns of the to row.
QList<RowChange> LayoutHistory::changes(const QList<TableImage>& from, const QList<TableImage>& to)
{
    QList<RowChange> found;
    for (qsizetype t = 0; t < to.size(); ++t) {
        for (qsizetype r = 0; r < to[t].rows.size(); ++r) {
            const std::optional<QVariantMap>& before = from[t].rows[r].values;
            const std::optional<QVariantMap>& after = to[t].rows[r].values;
            if (!before && after) {
                found << RowChange{RowChange::Kind::Added, to[t].table, *after, {}, {}, {}};
            } else if (before && !after) {
                found << RowChange{RowChange::Kind::Removed, to[t].table, *before, {}, {}, {}};
            } else if (before && after) {
                for (auto it = after->cbegin(); it != after->cend(); ++it)
                    if (before->value(it.key()) != it.value())
                        found << RowChange{RowChange::Kind::Changed, to[t].table, *after, it.key(),
                                           before->value(it.key()), it.value()};
            }
        }
    }
    return found;
}

// Writes the step's before image back with its after image as the current state, then lowers
// done_; redo does the reverse with the step at done_.
bool LayoutHistory::undo()
{
    if (!canUndo())
        return false;
    db_.inTransaction([&] { apply(steps_[done_ - 1].before, steps_[done_ - 1].after); });
    --done_;
    return true;
}

bool LayoutHistory::redo()
{
    if (!canRedo())
        return false;
    db_.inTransaction([&] { apply(steps_[done_].after, steps_[done_].before); });
    ++done_;
    return true;
}

// Forgets every step without touching the database.
void LayoutHistory::clear()
{
    steps_.clear();
    done_ = 0;
}

} // namespace slipcraft
