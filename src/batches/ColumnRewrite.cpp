/*
 * Builds and runs the panel that rewrites one column of the listed batch rows as the join of three
 * parts. open fills the target box with "@"-prefixed column references, the key column left out,
 * and fills the part boxes with those references behind some fixed words. Changing the target can
 * swap the first part's fixed words for a dictionary's values read from the database. apply trims
 * the inputs, strips "@" from the target, asks before blanking, runs rewriteColumn over the query
 * the owner hands in through listed, then emits rewritten and reports how many rows changed. Until
 * the owner sets listed, every apply changes nothing and shows the failure text.
 */
#include "batches/ColumnRewrite.h"

#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "wording/Functions.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace slipcraft {

namespace {

// Offered at the head of the first part's list, before the column references; targetChanged
// replaces them with a dictionary's values for some targets.
const QStringList kFirstPartWords{QStringLiteral("光盘数:"), QStringLiteral("书刊数:")};
// Offered at the head of the third part's list, so a suffix word can be picked as easily as a
// column.
const QStringList kLastPartWords{QStringLiteral("个"), QStringLiteral("本")};

} // namespace

// The panel starts hidden and holds only the texts its owner passes in; the rows it changes come
// later through listed.
ColumnRewritePanel::ColumnRewritePanel(AppContext& context, RewriteTexts texts, QWidget* parent)
    : QFrame(parent)
    , context_(context)
    , texts_(std::move(texts))
{
    setObjectName(QStringLiteral("panelRewrite"));
    setFrameShape(QFrame::StyledPanel);
    setMaximumWidth(460);
    cbTarget = new QComboBox(this);
    cbTarget->setObjectName(QStringLiteral("cbTarget"));
    cbPart1 = new QComboBox(this);
    cbPart2 = new QComboBox(this);
    cbPart3 = new QComboBox(this);
    int part = 1;
    // The part boxes take free text, but NoInsert keeps typed text out of their lists; the counter
    // names them cbPart1, cbPart2, cbPart3 in order.
    for (QComboBox* box : {cbPart1, cbPart2, cbPart3}) {
        box->setObjectName(QStringLiteral("cbPart%1").arg(part++));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(100);
    }
    cbTarget->setEditable(true);
    cbTarget->setInsertPolicy(QComboBox::NoInsert);
    auto* btBlank = commandButton(this, texts_.clearCaption, "btBlank");
    auto* btApply = commandButton(this, QStringLiteral("应用修改"), "btApply");
    auto* btPanelClose = commandButton(this, texts_.closeCaption, "btPanelClose");

    // The grid reads as a formula: "target =" on the first row and "part1 + part2 + part3" on the
    // second.
    auto* formula = new QGridLayout;
    formula->addWidget(cbTarget, 0, 0);
    formula->addWidget(new QLabel(QStringLiteral("="), this), 0, 1);
    formula->addWidget(cbPart1, 1, 0);
    formula->addWidget(new QLabel(QStringLiteral("+"), this), 1, 1);
    formula->addWidget(cbPart2, 1, 2);
    formula->addWidget(new QLabel(QStringLiteral("+"), this), 1, 3);
    formula->addWidget(cbPart3, 1, 4);
    auto* commands = new QHBoxLayout;
    commands->addWidget(btBlank);
    commands->addStretch();
    commands->addWidget(btApply);
    commands->addWidget(btPanelClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("批量改写列:"), this));
    layout->addLayout(formula);
    layout->addLayout(commands);
    // Each example becomes its own label; the tip label is added only when a tip was given.
    for (const QString& example : std::as_const(texts_.examples))
        layout->addWidget(new QLabel(example, this));
    if (!texts_.tip.isEmpty()) {
        auto* tip = new QLabel(texts_.tip, this);
        tip->setWordWrap(true);
        tip->setStyleSheet(QStringLiteral("color: blue;"));
        layout->addWidget(tip);
    }
    layout->addStretch();
    hide();

    // On an editable box currentTextChanged fires as the user types as well as when an entry is
    // picked, so the first part's offer follows the target.
    connect(cbTarget, &QComboBox::currentTextChanged, this, &ColumnRewritePanel::targetChanged);
    // Blanking clears only the three parts; the chosen target stays.
    connect(btBlank, &QPushButton::clicked, this, [this] {
        for (QComboBox* box : {cbPart1, cbPart2, cbPart3})
            box->setEditText(QString());
    });
    // The button takes the same path as applyRewrite on the owning window: the target and the
    // three parts as the boxes show them.
    connect(btApply, &QPushButton::clicked, this,
            [this] { apply(cbTarget->currentText(), {cbPart1->currentText(), cbPart2->currentText(), cbPart3->currentText()}); });
    connect(btPanelClose, &QPushButton::clicked, this, &QWidget::hide);
}

// A double click anywhere on the panel hides it, as the close button does.
void ColumnRewritePanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    hide();
}

void ColumnRewritePanel::open(const QStringList& columns)
{
    // With no columns there is nothing to offer; the panel is neither refilled nor shown.
    if (columns.isEmpty()) {
        context_.messages().show(QStringLiteral("列表为空，没法儿修改，加点批打收件人资料再试吧 :)"));
        return;
    }
    references_.clear();
    // The key column is matched case-insensitively and never offered, so it can be neither a
    // target nor a part.
    for (const QString& column : columns) {
        if (column.compare(batchlist::kKey, Qt::CaseInsensitive) != 0)
            references_ << QLatin1Char('@') + column;
    }
    {
        // Blocking signals keeps the refill from running targetChanged on a half-filled list;
        // index -1 with an empty edit text leaves no target chosen.
        QSignalBlocker block(cbTarget);
        cbTarget->clear();
        cbTarget->addItems(references_);
        cbTarget->setCurrentIndex(-1);
        cbTarget->setEditText(QString());
    }
    // Every part box is refilled from the new references and emptied, so the parts of an earlier
    // rewrite do not carry over.
    cbPart1->clear();
    cbPart1->addItems(kFirstPartWords + references_);
    cbPart2->clear();
    cbPart2->addItems(references_);
    cbPart3->clear();
    cbPart3->addItems(kLastPartWords + references_);
    for (QComboBox* box : {cbPart1, cbPart2, cbPart3})
        box->setEditText(QString());
    show();
}

// A remark or goods target offers its dictionary's values as the first part.
void ColumnRewritePanel::targetChanged()
{
    // Only these exact texts, "@" included, pick a dictionary; any other target keeps the fixed
    // words.
    const QString target = cbTarget->currentText();
    QString dictionary;
    if (target == u"@备注")
        dictionary = QStringLiteral("备注");
    else if (target == u"@内件说明" || target == u"@物品内容")
        dictionary = QStringLiteral("物品内容");
    QStringList first = kFirstPartWords;
    if (!dictionary.isEmpty()) {
        // A failed read leaves the first part offering the column references only.
        try {
            first = context_.db().textColumn(QStringLiteral("select distinct DMValue from DMTable where DMName=:name"),
                                             {{QStringLiteral("name"), dictionary}});
        } catch (const DatabaseError&) {
            first.clear();
        }
    }
    // clear() would wipe what the user typed into the first part, so it is saved and put back
    // after the refill.
    const QString typed = cbPart1->currentText();
    cbPart1->clear();
    cbPart1->addItems(first + references_);
    cbPart1->setEditText(typed);
}

void ColumnRewritePanel::apply(const QString& targetText, const QStringList& partTexts)
{
    UserMessages& messages = context_.messages();
    QString target = trimText(targetText);
    QStringList parts;
    for (const QString& part : partTexts)
        parts << trimText(part);
    if (target.isEmpty()) {
        messages.show(QStringLiteral("请选择要批量改写列~"));
        return;
    }
    // Every "@" is taken out of the target, so "@地址" becomes "地址"; the parts are passed on as
    // typed, "@" included.
    target.remove(QLatin1Char('@'));
    // Blank means all the parts are empty after trimming; only then is the user asked, and a no
    // stops before anything runs.
    const bool blank = std::all_of(parts.begin(), parts.end(), [](const QString& part) { return part.isEmpty(); });
    if (blank && !messages.ask(QStringLiteral("你确信要置空所有的[") + target + QStringLiteral("]列吗？")))
        return;
    int changed = 0;
    // A database error counts as no rows changed; rewritten is still emitted so the list is loaded
    // again either way.
    try {
        changed = listed ? rewriteColumn(context_.db(), listed(), target, parts) : 0;
    } catch (const DatabaseError&) {
        changed = 0;
    }
    emit rewritten();
    // With, say, 3 rows changed the message reads "3条收件人的【target】修改成功！"; zero changed shows the
    // owner's failure text.
    if (changed > 0)
        messages.show(QStringLiteral("%1条收件人的【").arg(changed) + target + QStringLiteral("】修改成功！"));
    else
        messages.show(texts_.failed);
    if (texts_.closeAfterApply)
        hide();
}

} // namespace slipcraft
