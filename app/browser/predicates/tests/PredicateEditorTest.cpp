/*
 * Drives a real editor in a window, through its controls as a user would, and compares the
 * criteria or predicates that come out. The tests cover loading and saving without loss, adding
 * and removing rows, sizes with fractions, and days in a time zone east of Greenwich. The fixture
 * makes a new editor for each test, which starts with one empty row.
 */
#include "app/browser/predicates/DXPredicateEditor.h"
#include "app/browser/predicates/ValueViews.h"
#include "tests/windows/WindowTest.h"
#include "workflow/SchemaKeys.h"

using enum Predicate::Operator;
using support::findControl;

namespace {

class PredicateEditor : public support::WindowTest {
protected:
    PredicateEditor() { support::showWindow(&editor, {620, 400}); }

    // Lets pending events run before the lookup and after the choice, because choosing a field can
    // replace the controls next to it. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    void choose(const QString& menu, const QString& title)
    {
        QCoreApplication::processEvents();
        auto* choice = findControl<QComboBox>(&editor, menu);
        ASSERT_TRUE(choice && choice->findText(title) >= 0) << qPrintable(title);
        choice->setCurrentText(title);
        QCoreApplication::processEvents();
    }

    // Loading builds new rows, so pointers to controls found earlier are no longer valid
    // afterwards.
    void saveAndLoad()
    {
        editor.loadCriteria(editor.criteriaDictionary());
        QCoreApplication::processEvents();
    }

    DXPredicateEditor editor;
};

TEST_F(PredicateEditor, EveryKindOfRowIsSavedAsItWasLoaded)
{
    // Midnight rather than noon: the comparison holds only if the date view gives back the loaded
    // moment instead of making its own.
    const QDateTime day(QDate(2020, 5, 10), QTime(0, 0), Qt::UTC);
    const DXSearchCriteria criteria{
        DXSearchCriteria::Relation::Any,
        {{kDXSearchFieldName, BeginsWith, "A001"},
         {kDXSearchFieldTags, Contains, "beach"},
         {kDXSearchFieldKind, Equal, "audio"},
         {kDXSearchFieldFileSize, Greater, 10485760LL, 2},
         {.key = kDXSearchFieldImportDate, .date = {.recentlyValue = 3, .recentlyOption = RecentUnit::Days}},
         {.key = kDXSearchFieldCreateDate, .date = {DateOperation::Before, day}},
         {.key = kDXSearchFieldCreateDate, .date = {DateOperation::Yesterday}},
         {kDXSearchFieldRatings, GreaterOrEqual, 3LL},
         {kDXSearchFieldColorLabel, NotEqual, 3LL},
         {kDXSearchFieldTrash, Equal, false}}};
    int changes = 0;
    QObject::connect(&editor, &DXPredicateEditor::changed, [&] { ++changes; });
    editor.loadCriteria(criteria.criteriaDictionary());
    EXPECT_EQ(editor.criteriaDictionary(), criteria.criteriaDictionary());
    // Loading ten rows sets many controls, yet none of it may count as a change by the user.
    EXPECT_EQ(changes, 0);
    support::savePicture(&editor, "predicate-editor");

    // The workflow editor offers neither the import date nor the trash, and must not lose them.
    DXPredicateEditor narrower(DXSearchSchema::workflowSearchSchema());
    narrower.setCriteria(criteria);
    EXPECT_EQ(narrower.criteriaDictionary(), criteria.criteriaDictionary());
}

TEST_F(PredicateEditor, RowsComeAndGoAndUnreadableCriteriaGiveOne)
{
    support::fill(&editor, "Value", "first");
    // The heading and the row both have a button for this. Either one puts the new row second, at
    // the end or right behind the first.
    support::click(&editor, "Add a Condition");
    EXPECT_EQ(editor.criteria().conditions.size(), 2);
    support::click(&editor, "Remove This Condition");
    // The row with the text was removed and the empty one is left, with its defaults: the name
    // field and Contains.
    EXPECT_EQ(editor.searchPredicate(), Predicate::compare("name", Contains, ""));

    // Valid criteria without conditions show no row at all, unlike those below, which can't be
    // read and give one.
    editor.setCriteria({});
    EXPECT_TRUE(editor.criteria().conditions.isEmpty());
    editor.loadCriteria({{"SearchCriteria", QVariantMap{{"CriteriaSlices", QVariantList()}}}});
    EXPECT_EQ(editor.criteria().conditions.size(), 1);
}

TEST_F(PredicateEditor, ASizeKeepsItsFraction)
{
    choose("Field", "File Size");
    support::fill(&editor, "Size", "1.5");
    saveAndLoad();
    // Megabytes are preselected, so 1.5 × 1048576 gives 1572864.
    EXPECT_EQ(editor.searchPredicate(), Predicate::compare("filesize", Equal, 1572864));
    EXPECT_EQ(findControl<QLineEdit>(&editor, "Size")->text(), "1.5");

    for (const QString typed : {"0", "1.3", "0.07", "700", "2.25"}) {
        // Starts at kilobytes, since whole bytes can't hold a fraction: 1.3 would come back as 1.
        for (int unit = 1; unit <= 4; ++unit)
            EXPECT_EQ(sizeOfBytes(bytesOfSize(typed, unit), unit), typed);
    }
}

TEST_F(PredicateEditor, ADayStaysTheSameEastOfGreenwich)
{
    // The sign in TZ is reversed, so this zone is nine hours ahead of UTC.
    qputenv("TZ", "JST-9");
    tzset();
    choose("Field", "Date Created");
    // The day field exists from the start but stays hidden while the period is a recent one.
    EXPECT_FALSE(findControl<QDateEdit>(&editor));
    choose("Period", "is on");
    EXPECT_FALSE(findControl<QLineEdit>(&editor, "Number"));
    findControl<QDateEdit>(&editor)->setDate({2020, 5, 10});

    saveAndLoad();
    // The first round loads the noon that was made for the picked day; the second checks that a
    // loaded moment is kept.
    saveAndLoad();
    EXPECT_EQ(findControl<QDateEdit>(&editor)->date(), QDate(2020, 5, 10));
    // In this zone, 10 May begins at 15:00 UTC on 9 May. That moment belongs to the day, and the
    // one 24 hours later is already 11 May.
    EXPECT_TRUE(editor.searchPredicate().evaluate({{"createdate", 20200509150000000LL}}));
    EXPECT_FALSE(editor.searchPredicate().evaluate({{"createdate", 20200510150000000LL}}));
}

} // namespace
