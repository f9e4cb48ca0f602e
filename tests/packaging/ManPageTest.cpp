#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace {

QString readSource(const char* path)
{
    QFile file(QStringLiteral(SOURCE_DIR) + QString::fromLatin1(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(file.readAll());
}

// The man page as a reader sees it: roff's escaped minus signs and font changes undone.
QString manPageText()
{
    QString text = readSource("packaging/slipcraft.1");
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    static const QRegularExpression fonts(QStringLiteral("\\\\f[BIPR]"));
    return text.remove(fonts);
}

// The commands and options of the README's list "Starting it again".
struct ReadmeList {
    QSet<QString> commands;
    QSet<QString> options;
};

ReadmeList readmeList()
{
    ReadmeList list;
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
    for (const QString& line : readSource("README.md").split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("    build/slipcraft")))
            continue;
        const QString call = line.section(QLatin1Char('#'), 0, 0);
        const QStringList words = call.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        static const QRegularExpression command(QStringLiteral("^[a-z][a-z-]*$"));
        if (words.size() > 1 && command.match(words[1]).hasMatch())
            list.commands.insert(words[1]);
        for (QRegularExpressionMatchIterator it = option.globalMatch(call); it.hasNext();)
            list.options.insert(it.next().captured());
    }
    return list;
}

// The commands the man page describes: the first word of each entry of its COMMANDS section.
QSet<QString> manPageCommands(const QString& page)
{
    QSet<QString> commands;
    const QString section = page.section(QStringLiteral(".SH COMMANDS"), 1).section(QStringLiteral(".SH "), 0, 0);
    const QStringList lines = section.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == QLatin1String(".TP"))
            commands.insert(lines[i + 1].section(QLatin1Char(' '), 1, 1));
    return commands;
}

} // namespace

// The README's list and the man page name the same commands, and every option the list
// shows is in the man page, so neither can drift from the other.
TEST(ManPage, NamesTheReadmesCommandsAndOptions)
{
    const ReadmeList readme = readmeList();
    const QString page = manPageText();
    ASSERT_GE(readme.commands.size(), 8);
    EXPECT_EQ(manPageCommands(page), readme.commands);
    for (const QString& option : readme.options)
        EXPECT_TRUE(page.contains(option)) << option.toStdString();
}
