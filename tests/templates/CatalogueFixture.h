/*
 * Gives each catalogue test an empty database in a temporary home, with an AppContext and a
 * Catalogue built over it. It also has helpers that insert template, item, layout and option rows
 * through named bindings. SetUp creates the database before any test body runs. Every helper
 * writes through db(), the context's database, so the catalogue under test reads exactly the rows
 * the helpers wrote. Messages the code shows go to RecordingMessages, and a test reads them back
 * as plain texts.
 */
#pragma once

#include "RecordingMessages.h"
#include "TempHome.h"

#include "data/Database.h"
#include "context/AppContext.h"
#include "templates/Catalogue.h"

#include <gtest/gtest.h>

#include <QVariant>

// A freshly seeded database, which holds no templates or items; each test adds the few it needs.
class CatalogueTest : public ::testing::Test {
protected:
    // One ckTypeTable row. The string defaults are the stored values a template gets when the test
    // leaves those fields out.
    struct Template {
        int id;
        QString billType;
        QString name;
        QString isDefault = QStringLiteral("0");
        QString isCommon = QStringLiteral("否");
        QString visible = QStringLiteral("启用");
        // Bill type + "（" + name + "）" when left null.
        QString fullName;
        int xMove = 0;
        int yMove = 0;
    };

    struct Layout {
        QString control;
        // These are QVariant rather than int so a test can bind an empty QVariant, as the clone
        // test does for an item with no initial value.
        QVariant x, y, w, h, show, initialValue;
    };

    void SetUp() override { home.createDatabase(); }

    slipcraft::Database& db() { return context.db(); }

    // Stores fullName as TypeName, billType as TypeFirstName and name as TypeDescribe. The
    // fallback applies only to a null string, so an explicitly empty fullName is stored empty. For
    // example, billType 支票 and name A give 支票（A）, with full-width brackets.
    void addTemplate(const Template& t)
    {
        const QString fullName =
            t.fullName.isNull() ? t.billType + QStringLiteral("（") + t.name + QStringLiteral("）") : t.fullName;
        db().execute(QStringLiteral("insert into ckTypeTable (CheckTypeId, TypeName, TypeFirstName, TypeDescribe,"
                                    " IsDefault, IsCommon, Visiable, XMove, YMove)"
                                    " values (:id, :full, :type, :name, :def, :common, :visible, :x, :y)"),
                     {{QStringLiteral("id"), t.id},
                      {QStringLiteral("full"), fullName},
                      {QStringLiteral("type"), t.billType},
                      {QStringLiteral("name"), t.name},
                      {QStringLiteral("def"), t.isDefault},
                      {QStringLiteral("common"), t.isCommon},
                      {QStringLiteral("visible"), t.visible},
                      {QStringLiteral("x"), t.xMove},
                      {QStringLiteral("y"), t.yMove}});
    }

    // Links a control name to a bill type in the item dictionary, keyed by the bill-type text
    // rather than by a template id.
    void addItem(const QString& billType, const QString& control)
    {
        db().execute(QStringLiteral("insert into NameDict (CheckTypeName, CtlName) values (:type, :name)"),
                     {{QStringLiteral("type"), billType}, {QStringLiteral("name"), control}});
    }

    void addLayout(int id, const Layout& l)
    {
        db().execute(QStringLiteral("insert into CKControl (CheckTypeId, CtlName, SrcX, SrcY, SrcW, SrcH, NeedShow,"
                                    " InitValue) values (:id, :name, :x, :y, :w, :h, :show, :init)"),
                     {{QStringLiteral("id"), id},
                      {QStringLiteral("name"), l.control},
                      {QStringLiteral("x"), l.x},
                      {QStringLiteral("y"), l.y},
                      {QStringLiteral("w"), l.w},
                      {QStringLiteral("h"), l.h},
                      {QStringLiteral("show"), l.show},
                      {QStringLiteral("init"), l.initialValue}});
    }

    void addOption(int id, const QString& name, const QString& value)
    {
        db().execute(QStringLiteral("insert into DMTable (CheckTypeId, DMName, DMValue) values (:id, :name, :value)"),
                     {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
    }

    QStringList shownTexts() const { return messages.texts(); }

    // Declaration order matters because members are built in this order: context takes home's run
    // path and messages, and catalogue takes context.
    TempHome home;
    RecordingMessages messages;
    slipcraft::AppContext context{home.runPath(), messages};
    slipcraft::Catalogue catalogue{context};
};
