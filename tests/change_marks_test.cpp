// The kept drawing walks only what is marked changed, so every way a change to
// the picture can be made must raise the mark, on the object and on the way up
// to its root, and reading must not.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/Game.h"
#include "engine/Scene.h"

namespace {

// A chain of root, mid and leaf with a separate root beside it, so a test can tell the changed
// object, its ancestors and an unrelated tree apart. The leaf gets its components here, before any
// look, so that adding them is not taken for the change under test.
struct Tree {
    eng::Game game;
    eng::Scene* s = nullptr;
    eng::GameObject *root = nullptr, *mid = nullptr, *leaf = nullptr, *other = nullptr;
    Tree() {
        game.registerScreen("s", [](eng::Scene&) {});
        game.loadScreenNow("s");
        s = game.scene();
        root = s->createObject("root");
        mid = s->createObject("mid", root);
        leaf = s->createObject("leaf", mid);
        other = s->createObject("other");
        leaf->addComponent<eng::Animator>();
        leaf->addComponent<eng::ParticleEffect>();
        leaf->addComponent<eng::LayoutRect>();
    }
    // Closes the round: whatever is stamped later changed after this.
    uint64_t look() { return s->closeChangeRound(); }
};

TEST(ChangeMarks, EveryChangeToHowAnObjectDrawsMarksItAndItsAncestors) {
    // Each entry makes one kind of change to the leaf. The name beside it is printed when a check
    // fails.
    const std::vector<std::pair<const char*, std::function<void(Tree&)>>> changes = {
        {"position", [](Tree& t) { t.leaf->setLocalPosition({1, 2, 3}); }},
        {"one axis", [](Tree& t) { t.leaf->setLocalZ(-1); }},
        {"world position", [](Tree& t) { t.leaf->setPosition({4, 0, 0}); }},
        {"rotation", [](Tree& t) { t.leaf->setLocalEuler({0, 0, 30}); }},
        {"world rotation", [](Tree& t) { t.leaf->setEulerAngles({0, 45, 0}); }},
        {"scale", [](Tree& t) { t.leaf->setLocalScale({2, 2, 2}); }},
        {"look", [](Tree& t) { t.leaf->editVisual().color.r = 0.5f; }},
        {"text", [](Tree& t) { t.leaf->editVisual().text = "3"; }},
        {"hidden", [](Tree& t) { t.leaf->setActive(false); }},
        {"animation trigger", [](Tree& t) { t.leaf->getComponent<eng::Animator>()->setTrigger("walk"); }},
        {"animation played", [](Tree& t) { t.leaf->getComponent<eng::Animator>()->play("idle"); }},
        {"animation start state", [](Tree& t) { t.leaf->getComponent<eng::Animator>()->setInitialState(""); }},
        {"burst played", [](Tree& t) { t.leaf->getComponent<eng::ParticleEffect>()->play(); }},
        {"burst stopped", [](Tree& t) { t.leaf->getComponent<eng::ParticleEffect>()->stop(); }},
        {"pivot", [](Tree& t) { t.leaf->getComponent<eng::LayoutRect>()->setPivot({0, 1}); }},
        {"component added", [](Tree& t) { t.leaf->addComponent<eng::Button>(); }},
        {"position tween", [](Tree& t) {
             // Starting a tween does not count as the change here; the update moves the leaf.
             // Stepping the tweens by hand, 0.1 s into a 1 s move, keeps the rest of the frame out
             // of it.
             t.s->tweens().localMoveTo(t.leaf, {0, 5, 0}, 1.0f);
             t.s->tweens().update(0.1, t.game.frame() + 1);
         }},
        {"one-axis tween", [](Tree& t) {
             t.s->tweens().localMoveAxisTo(t.leaf, 1, 5, 1.0f);
             t.s->tweens().update(0.1, t.game.frame() + 1);
         }},
        {"shake", [](Tree& t) {
             t.s->tweens().shakeScale(t.leaf, 1.0f, {1, 1, 1}, 10, 90, true);
             t.s->tweens().update(0.1, t.game.frame() + 1);
         }},
    };
    for (const auto& [what, change] : changes) {
        // A fresh tree for each change, so that a mark raised by one cannot cover for another that
        // raises none.
        Tree t;
        const uint64_t seen = t.look();
        // Nothing may be newer than the look before the change is made, or the checks after it
        // would prove nothing.
        EXPECT_LE(t.s->lastChange(), seen) << what;
        change(t);
        EXPECT_GT(t.leaf->changedIn(), seen) << what;
        // The leaf is in this list too: an object's "below" mark covers the object itself as well
        // as what hangs under it. A walk from the root can therefore skip any branch whose mark is
        // not newer than its last look.
        for (const eng::GameObject* o : {t.leaf, t.mid, t.root}) EXPECT_GT(o->changedBelowIn(), seen) << what << " " << o->name;
        EXPECT_LE(t.mid->changedIn(), seen) << what << ": only the changed object is marked itself";
        EXPECT_LE(t.other->changedBelowIn(), seen) << what << ": another tree is not touched";
        EXPECT_GT(t.s->lastChange(), seen) << what;
    }
}

TEST(ChangeMarks, ReadingAndWhatDoesNotDrawLeaveNoMark) {
    Tree t;
    const uint64_t seen = t.look();
    // The reads are added up so that their results are used.
    float sum = t.leaf->localPosition().x + t.leaf->localEuler().y + t.leaf->localScale().z + t.leaf->visual().radius;
    sum += t.leaf->position().x + t.leaf->eulerAngles().y + t.leaf->lossyScale().z;
    t.leaf->name = "renamed";
    t.leaf->layer = 3;
    t.leaf->setActive(true);  // already active
    // Writing the value already held must not count as a change, or objects that are set to the
    // same place every frame would be drawn anew each time.
    t.leaf->setLocalPosition(t.leaf->localPosition());
    t.leaf->setLocalScale({1, 1, 1});
    t.mid->setParent(t.root);  // already its parent
    (void)sum;
    // The root's mark covers mid and leaf, so this one check speaks for the whole tree, and the
    // scene's own mark for everything in it.
    EXPECT_LE(t.root->changedBelowIn(), seen);
    EXPECT_LE(t.s->lastChange(), seen);
}

TEST(ChangeMarks, HierarchyChangesMarkBothPlaces) {
    {
        Tree t;
        const uint64_t seen = t.look();
        t.leaf->setParent(t.other);
        EXPECT_GT(t.leaf->changedIn(), seen);
        // After the move mid is no longer above the leaf, so a climb from the new place alone
        // would never reach it.
        EXPECT_GT(t.mid->changedBelowIn(), seen) << "where it left";
        EXPECT_GT(t.root->changedBelowIn(), seen);
        EXPECT_GT(t.other->changedBelowIn(), seen) << "where it went";
    }
    {
        // Marked already this round under its old parent, it still marks the new one.
        Tree t;
        const uint64_t seen = t.look();
        // This gives the leaf the current round's mark first. A climb that stopped at an object
        // already marked would then miss the new parent.
        t.leaf->setLocalX(2);
        t.leaf->setParent(t.other, false);
        EXPECT_GT(t.other->changedBelowIn(), seen);
    }
    {
        Tree t;
        const uint64_t seen = t.look();
        t.leaf->destroy();
        // The destroyed leaf can no longer carry a mark to be found, so its parent is marked as
        // changed itself. The root above is marked only as having a change below.
        EXPECT_GT(t.mid->changedIn(), seen) << "the parent lost what it showed";
        EXPECT_GT(t.root->changedBelowIn(), seen);
        EXPECT_LE(t.root->changedIn(), seen);
    }
    {
        Tree t;
        const uint64_t seen = t.look();
        t.other->destroy();  // a root: only the scene knows
        EXPECT_GT(t.s->lastChange(), seen);
        EXPECT_LE(t.root->changedBelowIn(), seen);
    }
    {
        Tree t;
        const uint64_t seen = t.look();
        eng::GameObject* made = t.s->createObject("made", t.mid);
        // A new object starts out marked, without any setter having been called on it.
        EXPECT_GT(made->changedIn(), seen);
        EXPECT_GT(t.root->changedBelowIn(), seen);
    }
}

TEST(ChangeMarks, ALookClosesTheRoundItSaw) {
    Tree t;
    t.leaf->setLocalX(1);
    // Each look returns the number of the round it closes. The first move is stamped no later than
    // that and the second one later, so every change falls to exactly one look and is neither
    // missed nor seen twice.
    const uint64_t first = t.look();
    EXPECT_LE(t.leaf->changedIn(), first) << "made before the look";
    t.leaf->setLocalX(2);
    const uint64_t second = t.look();
    EXPECT_GT(t.leaf->changedIn(), first);
    EXPECT_LE(t.leaf->changedIn(), second);
}

}  // namespace
