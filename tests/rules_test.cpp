// The rules of play on their own board, without the runtime: the cases where a
// rule's order or bound decides, checked on small boards.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "rules/Rules.h"

namespace dulcora::rules {
namespace {

// A board from (x, y, degrees of the six types) per cake, tokens in that order.
struct Cake {
    int x, y;
    std::array<int16_t, kTypes> degrees;
};

// Each cake's token is its place in the list, so the third cake listed gets token 2, and a test
// that speaks of a cake "later in the code" means a higher token. No other plate field is set
// here: a cake given 360 degrees is not marked as full until a rule such as markFull does it.
Board boardOf(const std::vector<Cake>& cakes, const std::vector<int>& orders = {}) {
    Board b;
    b.setOrders(orders);
    for (std::size_t i = 0; i < cakes.size(); ++i) {
        Plate& p = b.at(cakes[i].x, cakes[i].y);
        p.token = static_cast<int8_t>(i);
        p.degrees = cakes[i].degrees;
    }
    return b;
}

TEST(Rules, NeighbourEntriesFollowTheWorkedExample) {
    // P on (0, 4) with 120 of type 0; Q arrives on (0, 3) with 120 of type 0.
    const Board b = boardOf({{0, 4, {120, 0, 0, 0, 0, 0}}, {0, 3, {120, 0, 0, 0, 0, 0}}});
    // The last two arguments are the step to the neighbour: (0, 1) from (0, 3) reaches (0, 4), one
    // row down.
    const std::vector<Entry> down = neighbourEntries(b, 0, 3, 0, 1);
    ASSERT_EQ(down.size(), 1u);
    // The text ends with the amount, the step and the giver's cell: 120, then (0, 1), then (0, 3).
    // The entry chosen below ends in 0_-1_0_4, so there (0, 4) gives up into the cake that has
    // just arrived.
    EXPECT_EQ(entryText(down[0]), "0_0_120_0_1_0_3");
    EXPECT_TRUE(neighbourEntries(b, 0, 3, -1, 0).empty()) << "nothing is asked beyond the edge";
    const std::optional<Entry> chosen = chooseAfterMove(b, 0, 3);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(entryText(*chosen), "0_0_120_0_-1_0_4") << "both receivers hold one type: the last wins";
}

TEST(Rules, WhoMayTradeAndHowMuch) {
    struct Row {
        const char* what;
        Plate giver, receiver;
        int amount;  // of type 0, 0 for no entry
    };
    auto plate = [](std::array<int16_t, kTypes> d, State s = State::idle, int full = -1) {
        Plate p;
        p.token = 0;
        p.degrees = d;
        p.state = s;
        p.fullType = static_cast<int8_t>(full);
        return p;
    };
    // Where both cakes may trade, the amount is the smaller of what the giver holds and the
    // receiver's room up to 360. With 60 + 240 on the receiver the room is 60, so 180 is cut to
    // 60; with 60 + 300 there is no room and no entry. Each giver holds type 0 alone, so an entry
    // can't be about another type.
    const Row rows[] = {
        {"all the giver holds", plate({180, 0, 0, 0, 0, 0}), plate({60, 0, 0, 0, 0, 0}), 180},
        {"no more than the room", plate({180, 0, 0, 0, 0, 0}), plate({60, 240, 0, 0, 0, 0}), 60},
        {"a full plate takes nothing", plate({60, 0, 0, 0, 0, 0}), plate({60, 300, 0, 0, 0, 0}), 0},
        {"a type the receiver lacks", plate({60, 0, 0, 0, 0, 0}), plate({0, 60, 0, 0, 0, 0}), 0},
        {"a selected cake trades", plate({60, 0, 0, 0, 0, 0}, State::selected), plate({60, 0, 0, 0, 0, 0}), 60},
        {"a waiting cake trades", plate({60, 0, 0, 0, 0, 0}), plate({60, 0, 0, 0, 0, 0}, State::waitingMerge), 60},
        {"a merging cake does not", plate({60, 0, 0, 0, 0, 0}, State::merging), plate({60, 0, 0, 0, 0, 0}), 0},
        {"a moving cake does not", plate({60, 0, 0, 0, 0, 0}), plate({60, 0, 0, 0, 0, 0}, State::moving), 0},
        {"a full cake does not", plate({360, 0, 0, 0, 0, 0}, State::idle, 0), plate({60, 0, 0, 0, 0, 0}), 0},
        {"nor a whole one not yet marked", plate({360, 0, 0, 0, 0, 0}), plate({60, 0, 0, 0, 0, 0}), 0},
    };
    for (const Row& r : rows) {
        Board b;
        b.at(1, 1) = r.giver;
        b.at(2, 1) = r.receiver;
        // The helper gives both plates token 0; the receiver gets its own so that the two cakes
        // stay distinct.
        b.at(2, 1).token = 1;
        const std::vector<Entry> e = neighbourEntries(b, 1, 1, 1, 0);
        const int amount = e.empty() ? 0 : e[0].amount;
        EXPECT_EQ(amount, r.amount) << r.what;
    }
}

TEST(Rules, AServedEntryMovesWhatWasQueuedOrLessAndAtLeastOneSlice) {
    Board b = boardOf({{0, 0, {240, 0, 0, 0, 0, 0}}, {1, 0, {60, 0, 0, 0, 0, 0}}});
    // Queued as 180 from (0, 0) one step right, while the giver holds 240 and the receiver has
    // room for 300. The smallest of the three decides, here the queued amount.
    const Entry queued{0, 0, 180, 1, 0, 0, 0};
    EXPECT_EQ(planTransfer(b, queued).amount, 180) << "not the 240 the giver holds now";
    b.at(1, 0).degrees[1] = 240;  // room for one slice only
    const Transfer one = planTransfer(b, queued);
    EXPECT_EQ(one.amount, 60);
    EXPECT_EQ(one.slices, 1);
    EXPECT_EQ(one.start, 60);
    EXPECT_TRUE(one.runs());
    b.at(1, 0).degrees[1] = 300;
    EXPECT_FALSE(planTransfer(b, queued).runs()) << "no room";
    // The room is put back first, so the state alone can be what stops the transfer. The table
    // above lets a selected giver into an entry; here the receiver is selected when the entry is
    // served.
    b.at(1, 0).degrees[1] = 0;
    b.at(1, 0).state = State::selected;
    EXPECT_FALSE(planTransfer(b, queued).runs()) << "a cake picked since it was queued";
}

TEST(Rules, TheAutomaticCheckProposesATransferOnceUntilItChanges) {
    // The worked chain: X and Y with 60 of types 0 and 1 each.
    Board b = boardOf({{0, 0, {60, 60, 0, 0, 0, 0}}, {1, 0, {60, 60, 0, 0, 0, 0}}});
    ProposalLog log;
    const std::vector<Entry> first = autoCheckCandidates(b, log);
    // Two shared types, each offered in both directions, make four.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(entryText(first[0]), "0_0_60_1_0_0_0");
    EXPECT_EQ(chooseCandidate(b, first), 0u) << "no receiver holds one type: the first";
    int refused = 0;
    // The first call left its proposals in the log, so asking again with the same log and an
    // untouched board yields nothing.
    EXPECT_TRUE(autoCheckCandidates(b, log, &refused).empty());
    EXPECT_EQ(refused, 4) << "the same transfers with unchanged cakes";
    // X's 60 of type 0 goes to Y, leaving X with 60 of type 1 and Y with 120 and 60. Type 1 is now
    // the one they share, hence two candidates next, one each way.
    runTransfer(b, first[0]);
    const std::vector<Entry> second = autoCheckCandidates(b, log);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(chooseCandidate(b, second), 1u) << "Y gives its type 1 to X, which holds one type";
    runTransfer(b, second[1]);
    EXPECT_TRUE(autoCheckCandidates(b, log).empty()) << "they share no type: the chain ends";
    EXPECT_EQ(b.at(0, 0).degrees, (std::array<int16_t, kTypes>{0, 120, 0, 0, 0, 0}));
    EXPECT_EQ(b.at(1, 0).degrees, (std::array<int16_t, kTypes>{120, 0, 0, 0, 0, 0}));
    // The two entries differ in the amount alone, so the amount has to be part of the key.
    EXPECT_NE(proposalKey(b, {0, 0, 60, 1, 0, 0, 0}), proposalKey(b, {0, 0, 120, 1, 0, 0, 0}));
}

TEST(Rules, TheCustomerTakesTheLastFullCakeOfItsType) {
    Board b = boardOf({{0, 0, {0, 0, 360, 0, 0, 0}}, {2, 0, {0, 0, 360, 0, 0, 0}}, {0, 5, {60, 0, 0, 0, 0, 0}}},
                      {2, 2});
    // Deliveries go by fullType, which boardOf leaves unset, so marking comes before the choice.
    markFull(b);
    EXPECT_EQ(b.at(0, 0).fullType, 2);
    std::optional<Delivery> d = chooseDelivery(b, b.currentOrder(), b.nextOrder());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->x, 2) << "later in the code";
    EXPECT_TRUE(d->foundNext) << "a second cake of the same type is ready for the next order";
    b.at(0, 0) = Plate{};
    d = chooseDelivery(b, b.currentOrder(), b.nextOrder());
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->foundNext) << "the chosen cake does not count for the next order";
    serveOrders(b);
    // Two orders of type 2 wait but one full cake is left, so serving stops at one.
    EXPECT_EQ(b.served, 1u);
    EXPECT_FALSE(b.at(2, 0).here());
    EXPECT_FALSE(chooseDelivery(b, -1, -2)) << "no order, no delivery";
}

TEST(Rules, AMovedEmptyPlateLeavesAndADroppedOneStays) {
    Board tap = boardOf({{0, 0, {0, 0, 0, 0, 0, 0}}});
    // Copied before either is played, so both start with the same present but empty plate.
    Board drop = tap;
    ProposalLog log;
    playMove(tap, 0, 0, 1, 0, log);
    EXPECT_FALSE(tap.at(1, 0).here());
    playDrop(drop, 0, 0, 1, 0, log);
    EXPECT_TRUE(drop.at(1, 0).here());
}

// The automatic chain keeps each plate's trade mask from pass to pass; played
// pass by pass with the masks worked out anew, every board must end the same,
// with the same proposal keys logged. Random boards, odd states and all.
TEST(Rules, TheChainEndsAsItsPassesPlayedOneByOneDo) {
    // The fixed seed repeats the same boards in each run, so a failing round number can be played
    // again. The generator's output is set by the C++ standard, and the plain remainder below
    // keeps the draws the same across libraries, which the standard distributions don't promise.
    std::mt19937 draw(20261225);
    auto below = [&](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
    // Idle is listed three times in six, so about half the cakes are idle and free to trade.
    constexpr State kStates[] = {State::idle, State::idle, State::idle, State::selected, State::waitingMerge,
                                 State::merging};
    int chains = 0;
    for (int round = 0; round < 3000; ++round) {
        Board b;
        std::vector<int> orders;
        for (int n = below(6); n > 0; --n) orders.push_back(below(kTypes));
        b.setOrders(orders);
        int8_t token = 0;
        for (Plate& p : b.cells) {
            if (below(10) < 3) continue;
            p.token = token++;
            // A few kinds on it, slice by slice, never past a whole plate.
            const int kinds = 1 + below(2);
            // At most six slices are laid, and none is possible too, which leaves a present but
            // empty plate. Drawing from types 0 and 1 alone makes neighbours share a type often,
            // which chains need.
            for (int slices = below(7); slices > 0; --slices) p.degrees[static_cast<std::size_t>(below(kinds))] += kSlice;
            p.state = kStates[below(6)];
            if (below(20) == 0) p.fullType = static_cast<int8_t>(wholeSlot(p));
        }
        Board one = b, passes = b;
        // Each way of playing needs its own log: with a shared one, the second would be refused
        // the proposals the first had made.
        ProposalLog logOne, logPasses;
        settle(one, logOne);
        // This loop makes no serving or marking call of its own, so the served count and full
        // marks compared below must come out of the passes themselves.
        while (true) {
            const std::vector<Entry> found = autoCheckCandidates(passes, logPasses);
            if (found.empty()) break;
            // The choice is an index into the list, so the empty list has to be ruled out first.
            runTransfer(passes, found[chooseCandidate(passes, found)]);
        }
        // Counts the rounds that logged more than one proposal. Without the bound at the end,
        // boards on which nothing happens would agree trivially and the test would still pass; it
        // asks for more than one round in ten.
        chains += logOne.keys.size() > 1;
        ASSERT_EQ(logOne.keys, logPasses.keys) << "round " << round;
        ASSERT_EQ(one.served, passes.served) << "round " << round;
        for (int c = 0; c < kCells; ++c) {
            const Plate &p = one.cells[static_cast<std::size_t>(c)], &q = passes.cells[static_cast<std::size_t>(c)];
            ASSERT_EQ(p.degrees, q.degrees) << "round " << round << ", cell " << c;
            ASSERT_EQ(p.token, q.token) << "round " << round << ", cell " << c;
            ASSERT_EQ(p.fullType, q.fullType) << "round " << round << ", cell " << c;
            ASSERT_EQ(p.state, q.state) << "round " << round << ", cell " << c;
        }
    }
    EXPECT_GT(chains, 300);  // the boards did set chains off
}

}  // namespace
}  // namespace dulcora::rules
