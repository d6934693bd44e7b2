// The strain assessments in memory: combined ratings of plan spans, overlap check, list order,
// spans on other days and the BEL record.
#include "assessment/strain/Belastungseinschaetzungen.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/store/Files.h"
#include "platform/ui/MessageShow.h"

// Gives GoogleTest a readable form of an assessment for failure messages: ID/STEP, SYSID, the
// weekday bits as a number, the name in quotes, the span as begin-end in minutes, then the ratings
// in item order.
static void PrintTo(const CBelastungseinschaetzung& a, std::ostream* os) {
    *os << "{" << a.ID << "/" << a.STEP << " " << a.SYSID << " " << int(a.WOCHENTAGE) << " '" << a.TAETIGKEIT
        << "' " << a.TERMIN.BEGINN << "-" << a.TERMIN.ENDE << " [";
    for (int32_t v : a.EINSCHAETZUNG) *os << v << " ";
    *os << "]}";
}

namespace {

// Minutes in a day, 24 * 60. Spans count minutes from the start of the first day, so day d begins
// at (d - 1) * kDay, and a span one week later is shifted by 7 * kDay.
constexpr uint32_t kDay = 1440;
// One bit per weekday, Monday in the lowest bit, so all seven days together make 127.
constexpr uint8_t MO = 1, DI = 2, MI = 4, DO = 8, FR = 16, SA = 32, SO = 64;

using Ratings = std::map<int, int32_t>;   // item -> rating; the others 0

// Items absent from ratings keep the value a default-constructed assessment has, which the tests
// read as 0.
CBelastungseinschaetzung Assessment(const std::string& name, uint8_t days, uint32_t from, uint32_t to,
                                    const Ratings& ratings = {}, uint32_t sysid = 0) {
    CBelastungseinschaetzung a;
    a.TAETIGKEIT = name;
    a.WOCHENTAGE = days;
    a.TERMIN = {from, to};
    a.SYSID = sysid;
    for (const auto& [item, value] : ratings) a.SetItem(item, value);
    return a;
}

// Minutes from midnight: H(13, 59) is 839, and H(24) is 1440, the same as kDay, which is how an
// end at midnight is written.
constexpr uint32_t H(int hours, int minutes = 0) { return static_cast<uint32_t>(hours * 60 + minutes); }

// The neutral ratings, items 1 to 18.
constexpr std::array<int32_t, 18> kNeutral = {1, 1, 1, 1, 9, 3, 1, 9, 1, 1, 0, 0, 5, 9, 1, 5, 5, 0};

// Item n sits at index n - 1. For example, {{1, 6}} gives 6, 1, 1, 1, 9, ... with every other
// entry as in kNeutral.
std::array<int32_t, 18> NeutralWith(const Ratings& changes) {
    auto r = kNeutral;
    for (const auto& [item, value] : changes) r[static_cast<size_t>(item - 1)] = value;
    return r;
}

// While it lives, records every message in shown and gives the default answer. A second catcher
// replaces the first one's hook, and the destructor clears the hook for everyone, so catchers must
// nest and end in reverse order.
class MessageCatcher {
public:
    MessageCatcher() {
        SetMessageHook([this](const MessageRequest& m) {
            shown.push_back(m);
            return MessageDefaultAnswer(m);
        });
    }
    ~MessageCatcher() { SetMessageHook({}); }
    std::vector<MessageRequest> shown;
};

// ---- AssessInterval ------------------------------------------------------------------------------

// Early work Monday to Friday, late work Friday to Sunday (overlapping the early work by an hour
// on Friday), and a Monday night hour. The unused slot 11 carries a value that must survive.
CBelastungseinschaetzungen& Workplace() {
    // Built on the first call and shared by every case. Filling only while Count() is 0 keeps
    // repeated calls from adding the three assessments again.
    static CBelastungseinschaetzungen list;
    if (list.Count() == 0) {
        // Items 5 and 11 show two opposite cases: item 5 has neutral value 9 and is set lower, to
        // 2, while item 11 has neutral value 0 and is set to 3.
        list.Add(Assessment("Früh", MO | DI | MI | DO | FR, H(6), H(14), {{1, 4}, {5, 2}, {11, 3}, {13, 7}}));
        list.Add(Assessment("Spät", FR | SA | SO, H(13), H(22), {{1, 6}, {8, 8}, {17, 2}}));
        list.Add(Assessment("Nacht", MO, H(22), H(24), {{2, 7}}));
    }
    return list;
}

struct AssessCase {
    const char* what;
    TERMIN span;
    bool covered;
    Ratings expected;   // changes against the neutral ratings
};

// Per item, the expected result is the largest value among the assessments covering the span, or
// the neutral value where all of them hold 0. On Friday 13:00-14:00, item 1 takes max(4, 6) = 6,
// item 8 takes the late 8 even though neutral is 9, and item 5 keeps the early 2 because late
// holds 0.
TEST(AssessInterval, TakesTheLargestRatingOfTheAssessmentsForTheSpansWeekday) {
    const Ratings early = {{1, 4}, {5, 2}, {11, 3}, {13, 7}};
    // Day 36 starts at 35 * kDay, and 35 is a multiple of 7, so it is a Monday. The 13:59-15:00
    // span overlaps Monday's early work, which ends at 14:00, by one minute. A span that only
    // meets a boundary does not count.
    const AssessCase cases[] = {
        {"Monday morning", {H(7), H(8)}, true, early},
        {"day 8 is a Monday again", {7 * kDay + H(7), 7 * kDay + H(8)}, true, early},
        {"day 36 is a Monday too", {35 * kDay + H(13), 35 * kDay + H(14)}, true, early},
        {"Friday, early and late overlap: item by item the larger",
         {4 * kDay + H(13), 4 * kDay + H(14)}, true, {{1, 6}, {5, 2}, {8, 8}, {11, 3}, {13, 7}, {17, 2}}},
        {"Friday right after the early work: late only, unrated items neutral",
         {4 * kDay + H(14), 4 * kDay + H(15)}, true, {{1, 6}, {8, 8}, {17, 2}}},
        {"Friday hour ending where the late work begins: early only", {4 * kDay + H(12), 4 * kDay + H(13)}, true, early},
        {"one minute of overlap counts", {H(13, 59), H(15)}, true, early},
        {"Saturday morning: nobody works", {5 * kDay + H(7), 5 * kDay + H(8)}, false, {}},
        {"Tuesday night: the night hour is Monday's only", {kDay + H(22), kDay + H(23)}, false, {}},
        {"Monday night", {H(23), H(24)}, true, {{2, 7}}},
        {"a span into Tuesday counts for the Monday of its begin", {H(23, 30), kDay + H(0, 30)}, true, {{2, 7}}},
        {"Sunday of week 2", {13 * kDay + H(20), 13 * kDay + H(21)}, true, {{1, 6}, {8, 8}, {17, 2}}},
    };
    for (const AssessCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CBelastungseinschaetzung r = Workplace().AssessInterval(c.span);
        EXPECT_EQ(r.EINSCHAETZUNG, NeutralWith(c.expected));
        // A covered span gives WOCHENTAGE 0 and an empty TERMIN. Without any covering assessment
        // the result is the same as for an empty list: all 127 days and the whole day 0..1440.
        if (c.covered) {
            EXPECT_EQ(r.WOCHENTAGE, 0);
            EXPECT_EQ(r.TERMIN, TERMIN{});
        } else {
            EXPECT_EQ(r.WOCHENTAGE, 127);
            EXPECT_EQ(r.TERMIN, (TERMIN{0, kDay}));
        }
    }
}

TEST(AssessInterval, AnEmptyListGivesTheNeutralRatings) {
    CBelastungseinschaetzungen empty;
    const CBelastungseinschaetzung r = empty.AssessInterval({H(10), H(11)});
    EXPECT_EQ(r.EINSCHAETZUNG, kNeutral);
    EXPECT_EQ(r.WOCHENTAGE, 127);
    EXPECT_EQ(r.TERMIN, (TERMIN{0, kDay}));
}

// ---- CheckOverlaps -------------------------------------------------------------------------------

struct OverlapCase {
    const char* what;
    std::vector<CBelastungseinschaetzung> items;
    uint8_t result;
    std::string text;   // the message, empty when none
};

TEST(CheckOverlaps, ReportsTheFirstCollidingPairWithTheDaysBothShare) {
    // Every overlap text ends with this part. The '|' characters separate the parts of the message
    // text.
    const std::string fix = "||Bitte korrigieren Sie Ihre Eingaben.";
    // Pairs are taken in begin order. In the fourth case, a/b and a/c share no hours on a shared
    // day, so b/c is named on Tuesday (01:00-09:00 against 08:00-12:00), although c/d also collide
    // on Monday.
    const OverlapCase cases[] = {
        {"early Monday-Friday and late Friday-Sunday collide on Friday only",
         {Assessment("a", MO | DI | MI | DO | FR, H(6), H(14)), Assessment("b", FR | SA | SO, H(13), H(22))}, 5,
         "Die Zeiten von 06:00 bis 14:00 überschneiden sich an diesen/m Tag(en): |Freitag" + fix},
        {"the earlier begin is named, whatever was added first",
         {Assessment("b", FR | SA | SO, H(13), H(22)), Assessment("a", MO | FR, H(6), H(14))}, 5,
         "Die Zeiten von 06:00 bis 14:00 überschneiden sich an diesen/m Tag(en): |Freitag" + fix},
        {"spans that meet do not collide",
         {Assessment("a", 127, H(6), H(14)), Assessment("b", 127, H(14), H(22))}, 0, ""},
        {"overlapping times on different days do not collide",
         {Assessment("a", MO | MI, H(6), H(14)), Assessment("b", DI | DO, H(8), H(10))}, 0, ""},
        {"shared days listed Monday first, an end at midnight as 24:00",
         {Assessment("a", 127, H(18), H(24)), Assessment("b", SO | MI | SA, H(20), H(22))}, 5,
         "Die Zeiten von 18:00 bis 24:00 überschneiden sich an diesen/m Tag(en): |Mittwoch, Samstag, Sonntag" + fix},
        {"only the first colliding pair in list order is reported",
         {Assessment("a", MO, H(0), H(2)), Assessment("b", DI, H(1), H(9)), Assessment("c", MO | DI, H(8), H(12)),
          Assessment("d", MO, H(11), H(13))},
         5, "Die Zeiten von 01:00 bis 09:00 überschneiden sich an diesen/m Tag(en): |Dienstag" + fix},
        {"a later pair collides once the first ones do not",
         {Assessment("a", SA, H(0), H(5)), Assessment("b", SO, H(4), H(6)), Assessment("c", SO, H(5, 59), H(7))}, 5,
         "Die Zeiten von 04:00 bis 06:00 überschneiden sich an diesen/m Tag(en): |Sonntag" + fix},
        {"an empty list", {}, 0, ""},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.what);
        CBelastungseinschaetzungen list;
        for (const auto& a : c.items) list.Add(a);
        MessageCatcher messages;
        // false shows the message. The result is 5 when a pair collides and 0 otherwise.
        EXPECT_EQ(list.CheckOverlaps(false), c.result);
        if (c.text.empty()) {
            EXPECT_TRUE(messages.shown.empty());
            continue;
        }
        // Checked with ASSERT so that shown[0] below is never read from an empty vector.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.text);
        EXPECT_EQ(messages.shown[0].caption, "Belastungseinschätzungen überschneiden sich");
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(messages.shown[0].buttonBits, unsigned(BUTTON_OK));

        // Quiet: the same answer without a message.
        MessageCatcher quiet;
        // quiet has replaced the hook of messages, so any message from this call would land in
        // quiet.shown only.
        EXPECT_EQ(list.CheckOverlaps(true), c.result);
        EXPECT_TRUE(quiet.shown.empty());
    }
}

// ---- the list ------------------------------------------------------------------------------------

TEST(BelastungseinschaetzungenList, KeepsBeginOrderAndEqualBeginsInTheOrderAdded) {
    CBelastungseinschaetzungen list;
    // Three begins at 12:00 (c, d, e) were added first, third and fifth. They must come out as c,
    // d, e after a (06:00) and b (08:00).
    list.Add(Assessment("c", MO, H(12), H(13), {}, 3));
    list.Add(Assessment("a", MO, H(6), H(7), {}, 1));
    list.Add(Assessment("d", DI, H(12), H(14), {}, 4));
    list.Add(Assessment("b", MI, H(8), H(9), {}, 2));
    list.Add(Assessment("e", DO, H(12), H(12, 30), {}, 5));
    std::vector<std::string> names;
    for (const auto& row : list.Rows()) {
        names.push_back(row.BELASTUNGSEINSCHAETZUNG->TAETIGKEIT);
        EXPECT_EQ(row.SYSID, row.BELASTUNGSEINSCHAETZUNG->SYSID);
        EXPECT_EQ(row.SORTFIELD, int32_t(row.BELASTUNGSEINSCHAETZUNG->TERMIN.BEGINN));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // Get counts from 1, so with five entries both 0 and 6 lie outside.
    EXPECT_EQ(list.Get(6), nullptr);
    EXPECT_EQ(list.Get(0), nullptr);

    // A copy holds equal assessments of its own, in the same order.
    CBelastungseinschaetzungen copy;
    copy.Add(Assessment("old", SO, H(1), H(2)));
    // AssignFrom replaces the "old" entry. Each Get pair must be equal in value but at different
    // addresses, and clearing list must leave copy's five entries alone.
    copy.AssignFrom(list);
    ASSERT_EQ(copy.Count(), list.Count());
    for (size_t i = 1; i <= list.Count(); ++i) {
        EXPECT_EQ(*copy.Get(i), *list.Get(i));
        EXPECT_NE(copy.Get(i), list.Get(i));
    }
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(copy.Count(), 5u);
}

TEST(Belastungseinschaetzung, SpansMoveByWholeDays) {
    CBelastungseinschaetzung a = Assessment("x", MO, H(6), H(14));
    uint16_t day = 0;
    // Day 3 starts at 2 * 1440 = 2880, so Monday's 06:00-14:00 becomes 3240-3720. GetTermin(day)
    // gives back the time within the day and writes 3 to day.
    a.SetTermin(3);
    EXPECT_EQ(a.GetTermin(), (TERMIN{2 * kDay + H(6), 2 * kDay + H(14)}));
    EXPECT_EQ(a.GetDay(), 3);
    EXPECT_EQ(a.GetTermin(day), (TERMIN{H(6), H(14)}));
    EXPECT_EQ(day, 3);
    // Day 8 with an end at 24:00: 7 * 1440 + 1320 = 11400 up to 8 * 1440 = 11520. SetTermin
    // without a day puts the span on day 1.
    a.SetTermin(TERMIN{H(22), H(24)}, 8);
    EXPECT_EQ(a.GetTermin(), (TERMIN{7 * kDay + H(22), 8 * kDay}));
    EXPECT_EQ(a.GetTermin(day), (TERMIN{H(22), H(24)}));
    EXPECT_EQ(day, 8);
    a.SetTermin(TERMIN{H(1), H(2)});
    EXPECT_EQ(a.GetDay(), 1);
}

TEST(Belastungseinschaetzung, RecordCarriesEveryField) {
    // SYSID 4000000000 lies above the signed 32-bit range, and ID 32769 above the signed 16-bit
    // range. The ratings 993 to 17993 lie far above 0..9. The round trip must keep all of them.
    CBelastungseinschaetzung a = Assessment("Pflege über Nacht, Station Süd", MO | SO, H(0), H(24), {}, 4000000000u);
    a.ID = 32769;
    a.STEP = 12;
    for (int n = 1; n <= 18; ++n) a.SetItem(n, n * 1000 - 7);
    a.ToRecord(BEL);
    CBelastungseinschaetzung b;
    b.FromRecord(BEL);
    EXPECT_EQ(b, a);

    // A name longer than the field is cut to 30 characters.
    a.TAETIGKEIT = "Überwachung der Großküchengeräte und Spülstraßen";
    // The cut keeps the first 30 characters of the name.
    a.ToRecord(TMPBEL);
    b.FromRecord(TMPBEL);
    EXPECT_EQ(b.TAETIGKEIT, "Überwachung der Großküchengerä");
}

} // namespace
