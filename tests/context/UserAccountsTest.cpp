/*
 * Tests the user-account functions over a scratch database: password digests, sign-in, saving,
 * deleting, resetting and changing passwords, and listing names. New passwords are stored as
 * salted argon2id digests and an empty password as the empty text. Digests in the older hex form
 * are still accepted and replaced with a fresh digest on the first successful sign-in. Names are
 * trimmed and compared without regard to letter case, and sign-in needs a non-blank name and role.
 * Helpers insert rows directly to set up NULL passwords, duplicate names and old digests.
 */
#include "TempHome.h"

#include "data/Database.h"
#include "context/UserAccounts.h"

#include <gtest/gtest.h>

using namespace slipcraft;
using namespace slipcraft::users;

namespace {

// MD5 of the GBK bytes, as older releases stored them.
const QString kLegacyOldPassword = QStringLiteral("c86466a8146d2dbf9f21ebebe65bc459"); // 旧密码
const QString kLegacyQuoted = QStringLiteral("706dc2ee585fb5dcb18e3ac08da7ce0c");      // it's

// Argon2 is slow on purpose: each digest the tests need is made once.
QString digestOf(const char* password)
{
    // Function-static, so a digest made once is reused by every test in the run. Each
    // passwordDigest call draws a new salt, so this cache is what lets later tests compare a
    // column with digestOf of the same password.
    static QHash<QString, QString> made;
    const QString text = QString::fromUtf8(password);
    if (!made.contains(text))
        made.insert(text, passwordDigest(text));
    return made.value(text);
}

class UserAccountsTest : public ::testing::Test {
protected:
    void SetUp() override { home.createDatabase(); }

    // A null passwd stores NULL, as older files may hold.
    int addAccount(const char* name, const QVariant& passwd, const char* role)
    {
        // Bound parameters pass a null QVariant through as SQL NULL and keep quotes in names
        // intact.
        SqlQuery insert = db.query(QStringLiteral("insert into UserTable (UserName, Passwd, RoleName) values (:n, :p, :r)"),
                                   {{QStringLiteral("n"), QString::fromUtf8(name)},
                                    {QStringLiteral("p"), passwd},
                                    {QStringLiteral("r"), QString::fromUtf8(role)}});
        // Returns the new row's ID, which column() uses to read that row back.
        return int(insert.lastInsertId());
    }
    QVariant column(int id, const char* name)
    {
        // Reads one column of the row with that ID. The column name is put into the statement
        // text, while the ID is bound.
        return db.scalar(QStringLiteral("select ") + QString::fromLatin1(name) + QStringLiteral(" from UserTable where ID=:id"),
                         {{QStringLiteral("id"), id}});
    }
    int accountCount() { return db.scalar(QStringLiteral("select count(*) from UserTable")).toInt(); }
    bool signsIn(const char* name, const char* password)
    {
        // Refused and NoUserName both count as false here.
        return signIn(db, QString::fromUtf8(name), QString::fromUtf8(password)).outcome == SignInResult::SignedIn;
    }

    TempHome home;
    Database db{home.databasePath(), QStringLiteral("user-accounts-test")};
};

} // namespace

TEST(PasswordDigest, SaltedArgon2idWithTheEmptyPasswordKeptEmpty)
{
    // The empty password digests to the empty text rather than to a hash.
    EXPECT_EQ(passwordDigest(QString()), QString());
    const QString first = digestOf("秘密'1");
    const QString second = passwordDigest(QStringLiteral("秘密'1"));
    EXPECT_TRUE(first.startsWith(QStringLiteral("$argon2id$"))) << first.toStdString();
    EXPECT_NE(first, second); // salted: equal passwords leave no trace in the file
    EXPECT_TRUE(passwordMatches(first, QStringLiteral("秘密'1")));
    EXPECT_TRUE(passwordMatches(second, QStringLiteral("秘密'1")));
    EXPECT_FALSE(passwordMatches(first, QStringLiteral("秘密1")));
    EXPECT_FALSE(passwordMatches(first, QString()));
    EXPECT_FALSE(digestNeedsRenewal(first));

    // A stored empty text matches only an empty typed password.
    EXPECT_TRUE(passwordMatches(QString(), QString()));
    EXPECT_FALSE(passwordMatches(QString(), QStringLiteral("x")));
    // An empty password is stored as the empty text, never as the digest of it.
    EXPECT_FALSE(passwordMatches(QStringLiteral("d47674ac2c7e54972b55dccb0338e717"), QString()));
    // Stored text in no known digest form matches nothing, not even itself typed as the password.
    EXPECT_FALSE(passwordMatches(QStringLiteral("not a digest"), QStringLiteral("not a digest")));
}

TEST(PasswordDigest, OlderFilesMd5OfTheGbkBytesIsAcceptedAndMarkedForRenewal)
{
    EXPECT_TRUE(passwordMatches(kLegacyOldPassword, QStringLiteral("旧密码")));
    // The older hex form matches in either letter case.
    EXPECT_TRUE(passwordMatches(kLegacyOldPassword.toUpper(), QStringLiteral("旧密码")));
    EXPECT_FALSE(passwordMatches(kLegacyOldPassword, QStringLiteral("旧密")));
    EXPECT_TRUE(passwordMatches(kLegacyQuoted, QStringLiteral("it's")));
    // Only the older form asks for renewal; an argon2id digest and the empty text do not.
    EXPECT_TRUE(digestNeedsRenewal(kLegacyOldPassword));
    EXPECT_FALSE(digestNeedsRenewal(QString()));
}

namespace {

struct SignInCase {
    const char* label;
    const char* name;
    const char* password;
    SignInResult::Outcome outcome;
    // Left empty for refusals, so those cases also check that the result carries no role and no
    // user name.
    const char* role = "";
    const char* signedInAs = "";
};

std::string signInCaseName(const ::testing::TestParamInfo<SignInCase>& info)
{
    // The label becomes the test name, so GoogleTest needs each label to be unique and made only
    // of letters, digits and underscores.
    return info.param.label;
}

class SignInTable : public UserAccountsTest, public ::testing::WithParamInterface<SignInCase> {
protected:
    void SetUp() override
    {
        // The base SetUp must run first because it creates the database the inserts below need.
        UserAccountsTest::SetUp();
        db.inTransaction([this] {
            addAccount("张三", digestOf("secret"), "管理员");
            addAccount("李四", QString(), "录单员");
            addAccount("王五", digestOf("it's"), "订单处理员");
            addAccount("Admin", QString(), "管理员");
            // Stored with trailing blanks, to show that the stored name is trimmed before
            // comparing.
            addAccount("赵六  ", QString(), "录单员");
            addAccount("重名", digestOf("same"), "录单员");
            // A second account with the same name and password, so sign-in cannot tell which one
            // is meant and refuses.
            addAccount("重名", digestOf("same"), "管理员");
            // A NULL password, which sign-in treats like the empty one.
            addAccount("空值", QVariant(), "录单员");
            addAccount("无角色", QString(), "");
        });
    }
};

} // namespace

TEST_P(SignInTable, SignsInOrRefuses)
{
    const SignInCase& c = GetParam();
    const SignInResult result = signIn(db, QString::fromUtf8(c.name), QString::fromUtf8(c.password));
    EXPECT_EQ(result.outcome, c.outcome);
    // Both fields are compared even for refusals, where they must be empty.
    EXPECT_EQ(result.roleName, QString::fromUtf8(c.role));
    EXPECT_EQ(result.userName, QString::fromUtf8(c.signedInAs));
}

// Typed passwords are trimmed and a blank one counts as empty. The result carries the typed name
// trimmed, not the stored spelling, so admin signs in as admin though the row says Admin.
INSTANTIATE_TEST_SUITE_P(
    Accounts, SignInTable,
    ::testing::Values(
        SignInCase{"RightPassword", "张三", "secret", SignInResult::SignedIn, "管理员", "张三"},
        SignInCase{"WrongPassword", "张三", "Secret", SignInResult::Refused},
        SignInCase{"EmptyBoxForAUserWithAPassword", "张三", "", SignInResult::Refused},
        SignInCase{"BlanksAroundThePasswordDoNotCount", "张三", " secret\t", SignInResult::SignedIn, "管理员", "张三"},
        SignInCase{"EmptyBoxForAUserWithoutPassword", "李四", "", SignInResult::SignedIn, "录单员", "李四"},
        SignInCase{"OnlySpacesCountAsEmpty", "李四", "   ", SignInResult::SignedIn, "录单员", "李四"},
        SignInCase{"SomethingTypedForAUserWithoutPassword", "李四", "x", SignInResult::Refused},
        SignInCase{"QuoteInThePasswordIsKept", "王五", "it's", SignInResult::SignedIn, "订单处理员", "王五"},
        SignInCase{"QuoteIsNotRemoved", "王五", "its", SignInResult::Refused},
        SignInCase{"TypedNameWithTrailingSpaces", "张三  ", "secret", SignInResult::SignedIn, "管理员", "张三"},
        SignInCase{"StoredNameWithTrailingSpaces", "赵六", "", SignInResult::SignedIn, "录单员", "赵六"},
        SignInCase{"LetterCaseOfTheNameIgnored", "admin", "", SignInResult::SignedIn, "管理员", "admin"},
        SignInCase{"UnknownUser", "钱七", "", SignInResult::Refused},
        SignInCase{"StatementTextInTheName", "张三' or '1'='1", "", SignInResult::Refused},
        SignInCase{"BlankName", "  ", "secret", SignInResult::NoUserName},
        SignInCase{"TwoUsersOfOneNameAndPassword", "重名", "same", SignInResult::Refused},
        SignInCase{"NullPasswordIsNoPassword", "空值", "", SignInResult::SignedIn, "录单员", "空值"},
        SignInCase{"UserWithoutRoleGetsNoRole", "无角色", "", SignInResult::SignedIn, "", "无角色"}),
    signInCaseName);

TEST_F(UserAccountsTest, OlderFilesDigestIsAcceptedOnceAndReplaced)
{
    // Inserted with the older digest directly, as an older file would hold it.
    const int id = addAccount("老用户", kLegacyOldPassword, "管理员");
    EXPECT_FALSE(signsIn("老用户", "旧密"));
    // A failed attempt leaves the older digest untouched.
    EXPECT_EQ(column(id, "Passwd").toString(), kLegacyOldPassword);

    const SignInResult first = signIn(db, QStringLiteral("老用户"), QStringLiteral("旧密码"));
    EXPECT_EQ(first.outcome, SignInResult::SignedIn);
    // renewalError stays empty when the replacement digest was written.
    EXPECT_TRUE(first.renewalError.isEmpty());
    const QString renewed = column(id, "Passwd").toString();
    EXPECT_TRUE(renewed.startsWith(QStringLiteral("$argon2id$"))) << renewed.toStdString();

    // The old digest is gone for good; the password still works and is not renewed again.
    EXPECT_TRUE(signsIn("老用户", "旧密码"));
    // Unchanged after a second sign-in; a renewal would have drawn a new salt and written
    // different text.
    EXPECT_EQ(column(id, "Passwd").toString(), renewed);
    EXPECT_FALSE(passwordMatches(renewed, QStringLiteral("旧密")));

    // A password with a quote that an older release stored can be used as typed.
    const int quoted = addAccount("引号", kLegacyQuoted, "录单员");
    // The older digest of a password with a quote matches that password typed with its quote, and
    // is renewed too.
    EXPECT_TRUE(signsIn("引号", "it's"));
    EXPECT_TRUE(column(quoted, "Passwd").toString().startsWith(QStringLiteral("$argon2id$")));
}

// The user manager's 最后登录时间 is the last sign-in that got through.
TEST_F(UserAccountsTest, SigningInRecordsItsTime)
{
    const int id = addAccount("王五", digestOf("secret"), "录单员");
    const QDateTime morning(QDate(2026, 12, 13), QTime(9, 30, 5));
    // The time is passed in so the stored text can be checked exactly; a refused attempt writes
    // nothing.
    EXPECT_EQ(signIn(db, QStringLiteral("王五"), QStringLiteral("wrong"), morning).outcome, SignInResult::Refused);
    EXPECT_TRUE(column(id, "lastlogin").toString().isEmpty());
    EXPECT_EQ(signIn(db, QStringLiteral(" 王五 "), QStringLiteral("secret"), morning).outcome, SignInResult::SignedIn);
    // Stored as year-month-day and 24-hour time to the second, on the row whose trimmed name
    // matched.
    EXPECT_EQ(column(id, "lastlogin").toString(), QStringLiteral("2026-12-13 09:30:05"));
}

TEST_F(UserAccountsTest, ANewUserHasNoPasswordAndCanSignInWithTheEmptyBox)
{
    // ID 0 means a new account, and the name is trimmed before it is stored.
    const UserChange saved = saveUser(db, {0, QStringLiteral("  孙八 "), QStringLiteral("录单员"), QStringLiteral("仓库")});
    ASSERT_TRUE(saved.done) << saved.refusal.toStdString();
    EXPECT_EQ(column(saved.id, "UserName").toString(), QStringLiteral("孙八"));
    EXPECT_EQ(column(saved.id, "Remark").toString(), QStringLiteral("仓库"));
    // The new account's password is the empty text, not NULL.
    EXPECT_FALSE(column(saved.id, "Passwd").isNull());
    EXPECT_EQ(column(saved.id, "Passwd").toString(), QString());
    EXPECT_TRUE(signsIn("孙八", ""));
}

TEST_F(UserAccountsTest, SavingRefusesWhatWouldMakeAnAccountUnusableOrAmbiguous)
{
    addAccount("Admin", QString(), "管理员");
    const int other = addAccount("李四", QString(), "录单员");
    struct Case {
        int id;
        const char* name;
        const char* role;
        const char* refusal;
    };
    // Each case is refused before anything is written: blank name, no role, or a name equal to
    // another account's ignoring case and blanks, even when editing another account. The refusal
    // quotes the stored spelling Admin, not the typed one.
    const Case cases[] = {
        {0, "", "录单员", "用户名不能为空~"},
        {0, "  ", "录单员", "用户名不能为空~"},
        {0, "周九", "", "请选择用户的操作角色~"},
        {0, "ADMIN", "录单员", "用户名“Admin”已经有了，请换一个用户名~"},
        {0, " admin ", "录单员", "用户名“Admin”已经有了，请换一个用户名~"},
        {other, "admin", "录单员", "用户名“Admin”已经有了，请换一个用户名~"},
    };
    for (const Case& c : cases) {
        const UserChange change = saveUser(db, {c.id, QString::fromUtf8(c.name), QString::fromUtf8(c.role), QString()});
        EXPECT_FALSE(change.done) << c.name;
        EXPECT_EQ(change.refusal, QString::fromUtf8(c.refusal)) << c.name;
    }
    // Still only the two accounts added above, and the one targeted by an edit keeps its name.
    EXPECT_EQ(accountCount(), 2);
    EXPECT_EQ(column(other, "UserName").toString(), QStringLiteral("李四"));
}

TEST_F(UserAccountsTest, EditingChangesOnlyTheAccountOfThatId)
{
    // Two of one name, as an older file may hold them.
    const int first = addAccount("重名", digestOf("same"), "录单员");
    const int second = addAccount("重名", QString(), "录单员");
    // An edit by ID changes name, role and remark of that one row, leaving its password and the
    // other row of the same name alone.
    const UserChange renamed = saveUser(db, {first, QStringLiteral("改名"), QStringLiteral("管理员"), QStringLiteral("说明")});
    ASSERT_TRUE(renamed.done) << renamed.refusal.toStdString();
    EXPECT_EQ(column(first, "UserName").toString(), QStringLiteral("改名"));
    EXPECT_EQ(column(first, "RoleName").toString(), QStringLiteral("管理员"));
    EXPECT_EQ(column(first, "Passwd").toString(), digestOf("same")); // the password stays
    EXPECT_EQ(column(second, "UserName").toString(), QStringLiteral("重名"));
    EXPECT_EQ(column(second, "RoleName").toString(), QStringLiteral("录单员"));

    // Keeping its own name is no clash; an account deleted meanwhile is not reported saved.
    EXPECT_TRUE(saveUser(db, {first, QStringLiteral("改名"), QStringLiteral("录单员"), QString()}).done);
    db.execute(QStringLiteral("delete from UserTable where ID=:id"), {{QStringLiteral("id"), second}});
    const UserChange gone = saveUser(db, {second, QStringLiteral("别名"), QStringLiteral("录单员"), QString()});
    // The update touched no row, so nothing is reported saved and no row is inserted in its place.
    EXPECT_FALSE(gone.done);
    EXPECT_EQ(accountCount(), 1);
}

TEST_F(UserAccountsTest, DeletingTheLastAccountThatCanSignInIsRefusedWhileSignInIsRequired)
{
    struct Case {
        const char* label;
        QList<int> deleted; // indices into the accounts below
        bool signInRequired;
        bool done;
    };
    // Accounts 0 and 1 have a name and a role; 2 has no role and 3 an empty name, so only 0 and 1
    // can sign in. While sign-in is required, a deletion that removes both is refused whole. With
    // one left, or when sign-in is not required, it goes through.
    const Case cases[] = {
        {"all while required", {0, 1, 2, 3}, true, false},
        {"every one with a role while required", {0, 1}, true, false},
        {"one of two with a role while required", {0}, true, true},
        {"the ones that cannot sign in while required", {2, 3}, true, true},
        {"all while not required", {0, 1, 2, 3}, false, true},
    };
    for (const Case& c : cases) {
        // Every case starts from an empty table, so the IDs are fresh and no earlier deletion
        // carries over.
        db.execute(QStringLiteral("delete from UserTable"));
        const QList<int> ids{addAccount("张三", QString(), "管理员"), addAccount("李四", QString(), "录单员"),
                             addAccount("无角色", QString(), ""), addAccount("", QString(), "管理员")};
        QList<int> chosen;
        for (int index : c.deleted)
            chosen << ids[index];
        const UserChange change = deleteUsers(db, chosen, c.signInRequired);
        EXPECT_EQ(change.done, c.done) << c.label;
        // A refusal deletes nothing and reports a count of 0; otherwise the count equals the
        // number of chosen accounts.
        EXPECT_EQ(change.count, c.done ? int(c.deleted.size()) : 0) << c.label;
        EXPECT_EQ(accountCount(), c.done ? 4 - int(c.deleted.size()) : 4) << c.label;
        if (!c.done)
            EXPECT_TRUE(change.refusal.contains(QStringLiteral("至少要保留一个"))) << c.label;
    }
}

TEST_F(UserAccountsTest, ResetLeavesTheChosenAccountsWithoutPassword)
{
    const int reset = addAccount("张三", digestOf("secret"), "管理员");
    const int kept = addAccount("王五", digestOf("it's"), "录单员");
    // Only the listed IDs are reset, and count is the number of accounts changed.
    const UserChange change = resetPasswords(db, {reset});
    EXPECT_EQ(change.count, 1);
    EXPECT_TRUE(signsIn("张三", ""));
    EXPECT_EQ(column(kept, "Passwd").toString(), digestOf("it's"));
    // Reset stores the empty text, so the account signs in with an empty box.
    EXPECT_EQ(column(reset, "Passwd").toString(), QString());
}

TEST_F(UserAccountsTest, ChangingAPasswordChecksTheOldOneAndKeepsTheNewOneAsTyped)
{
    const int id = addAccount("张三", digestOf("secret"), "管理员");
    const auto change = [this](const char* old, const char* fresh, const char* confirmation) {
        return changePassword(db, QStringLiteral("张三"), QString::fromUtf8(old), QString::fromUtf8(fresh),
                              QString::fromUtf8(confirmation));
    };
    // Even with the right old password, differing entries are refused.
    EXPECT_EQ(change("secret", "new1", "new2"), PasswordChange::EntriesDiffer);
    EXPECT_EQ(change("wrong", "n", "n"), PasswordChange::WrongOldPassword);
    // The old password is compared as typed and is not trimmed, unlike at sign-in.
    EXPECT_EQ(change(" secret", "n", "n"), PasswordChange::WrongOldPassword); // the old one as typed
    // The failed changes leave the stored digest as it was.
    EXPECT_EQ(column(id, "Passwd").toString(), digestOf("secret"));

    // The new entries are trimmed before they are compared, so a padded entry and its trimmed twin
    // agree, and new'pw is stored with its quote.
    EXPECT_EQ(change("secret", " new'pw ", "new'pw"), PasswordChange::Changed);
    EXPECT_TRUE(signsIn("张三", "new'pw"));
    EXPECT_FALSE(signsIn("张三", "secret"));

    // An empty new password, entered once as empty and once as a blank, leaves the account with
    // the empty text.
    EXPECT_EQ(change("new'pw", "", " "), PasswordChange::Changed);
    EXPECT_EQ(column(id, "Passwd").toString(), QString());
    EXPECT_TRUE(signsIn("张三", ""));
}

TEST_F(UserAccountsTest, ChangingAPasswordTouchesOnlyTheAccountWhoseOldPasswordItIs)
{
    const int mine = addAccount("重名", QString(), "管理员");
    const int other = addAccount("重名", kLegacyOldPassword, "录单员");
    // The empty old password matches only the first account of this name, so only that row gets
    // the new digest.
    EXPECT_EQ(changePassword(db, QStringLiteral("重名"), QString(), QStringLiteral("mine"), QStringLiteral("mine")),
              PasswordChange::Changed);
    EXPECT_TRUE(passwordMatches(column(mine, "Passwd").toString(), QStringLiteral("mine")));
    EXPECT_EQ(column(other, "Passwd").toString(), kLegacyOldPassword);

    // An older file's digest serves as the old password.
    EXPECT_EQ(changePassword(db, QStringLiteral("重名"), QStringLiteral("旧密码"), QStringLiteral("yours"),
                             QStringLiteral("yours")),
              PasswordChange::Changed);
    // The older digest matched the old password and is replaced by a digest of the new one.
    EXPECT_TRUE(passwordMatches(column(other, "Passwd").toString(), QStringLiteral("yours")));
}

TEST_F(UserAccountsTest, NamesAndWhetherAnybodyCanSignIn)
{
    // An empty table has nobody who can sign in.
    EXPECT_FALSE(anyUserCanSignIn(db));
    addAccount("无角色", QString(), "");
    addAccount(" ", QString(), "管理员");
    addAccount("Admin", QString(), " ");
    // A blank role, a blank name or a role of only a blank each rule an account out.
    EXPECT_FALSE(anyUserCanSignIn(db));
    addAccount("admin", QString(), "录单员");
    EXPECT_TRUE(anyUserCanSignIn(db));

    const QStringList names = userNames(db);
    // The blank name is left out, and Admin and admin collapse into one entry; which spelling
    // remains is not checked.
    EXPECT_EQ(names.size(), 2) << names.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("无角色")));
    EXPECT_EQ(names.filter(QStringLiteral("admin"), Qt::CaseInsensitive).size(), 1);
}
