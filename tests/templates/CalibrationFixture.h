/*
 * Gives calibration tests a temporary home with a created database whose ckTypeTable is emptied, a
 * RecordingMessages that records and answers dialogs, and a fake print service listing three
 * printers, all joined in one AppContext. Tests insert template rows with addTemplate and read
 * offsets back with stored, so they check the database itself rather than what a window shows.
 * Declaration order matters: home, messages and printers come before context, which is built from
 * home's run path and messages, so they exist when it is constructed.
 */
#pragma once

#include "FakePrintService.h"
#include "RecordingMessages.h"
#include "TempHome.h"

#include "data/Database.h"
#include "context/AppContext.h"

#include <gtest/gtest.h>

#include <QVariant>

// A seeded database without templates, the messages the logic shows, and a printer list.
class CalibrationTest : public ::testing::Test {
protected:
    // One ckTypeTable row. The defaults give an enabled template with HVPrint 0, a 2000 by 1000
    // paper and an 800 by 400 picture; the QVariant fields let a test store NULL by passing
    // QVariant().
    struct Template {
        int id;
        QString name;
        QString visible = QStringLiteral("启用");
        int xMove = 0;
        int yMove = 0;
        QVariant orientation = 0;
        QVariant paperWidth = 2000;
        QVariant paperHeight = 1000;
        QVariant pictureWidth = 800;
        QVariant pictureHeight = 400;
    };

    void SetUp() override
    {
        home.createDatabase();
        // Removes the seeded templates so each test sees only the rows it adds.
        db().execute(QStringLiteral("delete from ckTypeTable"));
        context.setPrintService(&printers);
    }

    slipcraft::Database& db() { return context.db(); }

    void addTemplate(const Template& t)
    {
        db().execute(QStringLiteral("insert into ckTypeTable (CheckTypeId, TypeName, Visiable, XMove, YMove, HVPrint,"
                                    " PWidth, PHeight, TWidth, THeight)"
                                    " values (:id, :name, :visible, :x, :y, :hv, :pw, :ph, :tw, :th)"),
                     {{QStringLiteral("id"), t.id},
                      {QStringLiteral("name"), t.name},
                      {QStringLiteral("visible"), t.visible},
                      {QStringLiteral("x"), t.xMove},
                      {QStringLiteral("y"), t.yMove},
                      {QStringLiteral("hv"), t.orientation},
                      {QStringLiteral("pw"), t.paperWidth},
                      {QStringLiteral("ph"), t.paperHeight},
                      {QStringLiteral("tw"), t.pictureWidth},
                      {QStringLiteral("th"), t.pictureHeight}});
    }

    // XMove, YMove and HVPrint of a template, as text: "x,y,hv".
    QString stored(int id)
    {
        slipcraft::SqlQuery row = db().query(
            QStringLiteral("select XMove, YMove, HVPrint from ckTypeTable where CheckTypeId=:id"), {{QStringLiteral("id"), id}});
        // An absent row reads as "missing", so a deleted template fails the comparison instead of
        // reading values from no row.
        if (!row.next())
            return QStringLiteral("missing");
        // A NULL HVPrint converts to an empty string, so a template without orientation reads, for
        // example, "5,6,".
        return row.value(0).toString() + QLatin1Char(',') + row.value(1).toString() + QLatin1Char(',')
            + row.value(2).toString();
    }

    QStringList shownTexts() const { return messages.texts(); }

    TempHome home;
    RecordingMessages messages;
    FakePrintService printers{{QStringLiteral("Office"), QStringLiteral("Epson LQ-630K"), QStringLiteral("PDF文件")}};
    slipcraft::AppContext context{home.runPath(), messages};
};
