/*
 * Gives the package tests a throwaway installation. Home creates a temporary run path and its
 * database, then draws the pictures of the shipped templates. It offers readers that turn a
 * template's row, items, options and picture file into plain values. Snapshot gathers these
 * together with the template count, so a test can compare a template before and after an import
 * with a single equality. fileBytes and writeFile are small file helpers, and kChequeId and
 * kCheque name the shipped cheque template.
 */
#pragma once

#include "RecordingMessages.h"
#include "TempHome.h"

#include "data/Database.h"
#include "context/AppContext.h"
#include "templates/FormPicture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QVariantMap>

// One installation: its run path, database, recorded messages and context.
struct Home {
    explicit Home(slipcraft::ProductData data = slipcraft::ProductData::Include)
    {
        // The database is created before the pictures are drawn, so the drawing step has template
        // rows to read.
        home.createDatabase(data);
        // The shipped templates' pictures, as the first start draws them.
        slipcraft::drawMissingFormPictures(context.db(), home.runPath());
    }

    slipcraft::Database& db() { return context.db(); }

    // Every row of a statement, each as column → value.
    QList<QVariantMap> rows(const QString& sql, const slipcraft::SqlParams& params = {}, const QStringList& leaveOut = {})
    {
        QList<QVariantMap> all;
        slipcraft::SqlQuery query = db().query(sql, params);
        while (query.next()) {
            const QSqlRecord record = query.record();
            QVariantMap row;
            // Names in leaveOut are matched without regard to letter case, so a column can be left
            // out however its spelling is cased.
            for (int i = 0; i < record.count(); ++i)
                if (!leaveOut.contains(record.fieldName(i), Qt::CaseInsensitive))
                    row.insert(record.fieldName(i), record.value(i));
            // Every row is appended even when leaveOut removes all of its columns, so the row
            // count always matches the statement's.
            all << row;
        }
        return all;
    }

    QVariantMap templateRow(int id, const QStringList& leaveOut = {})
    {
        // value(0) gives an empty map when no template has the id, and an empty map never equals a
        // real row.
        return rows(QStringLiteral("select * from ckTypeTable where CheckTypeId = :id"), {{QStringLiteral("id"), id}}, leaveOut)
            .value(0);
    }
    QList<QVariantMap> items(int id)
    {
        // ID and CheckTypeId are left out because they differ between installations; ordering by
        // ID keeps the items in the order they were inserted, so lists from two homes compare
        // position by position.
        return rows(QStringLiteral("select * from CKControl where CheckTypeId = :id order by ID"), {{QStringLiteral("id"), id}},
                    {QStringLiteral("ID"), QStringLiteral("CheckTypeId")});
    }
    QList<QVariantMap> options(int id)
    {
        return rows(QStringLiteral("select DMName, DMValue from DMTable where CheckTypeId = :id order by ID"),
                    {{QStringLiteral("id"), id}});
    }
    QByteArray picture(int id)
    {
        // The path is the template's ImgFile under the home's Image folder.
        QFile file(home.path(QStringLiteral("Image/")
                             + db().scalar(QStringLiteral("select ImgFile from ckTypeTable where CheckTypeId = :id"),
                                           {{QStringLiteral("id"), id}})
                                   .toString()));
        // A missing or unreadable file yields an empty array rather than an error.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Everything a template is made of, for comparing before and after.
    struct Snapshot {
        QVariantMap row;
        QList<QVariantMap> items;
        QList<QVariantMap> options;
        QByteArray picture;
        // Counts every row of ckTypeTable, so an import that adds a template instead of replacing
        // one breaks the equality.
        int templates;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot(int id)
    {
        return {templateRow(id), items(id), options(id), picture(id),
                db().scalar(QStringLiteral("select count(*) from ckTypeTable")).toInt()};
    }

    // Declared before context, so home and messages already exist when context is built from them.
    TempHome home;
    RecordingMessages messages;
    slipcraft::AppContext context{home.runPath(), messages};
};

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    // Missing parent folders are created first, so tests can write into Image/ or a new subfolder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT_TRUE in a void helper returns from the helper only; the calling test goes on but is
    // marked failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The shipped cheque template.
inline constexpr int kChequeId = 100;
inline const QString kCheque = QStringLiteral("支票（转账支票）");
