/*
 * Shows how far the player has come on a segmented progress bar, then chooses the next level and
 * loads the game screen. A save without a target level skips the bar and goes straight to
 * openLevel; otherwise showProgress fills the bar, filled brings back nextButton, and nextLevel
 * starts the same routine. Both paths work from the realScore and totalLevelNum that start copies
 * out of the save, so start has to run before the others.
 */
#include "progress/menuManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/Game.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "session/Session.h"

namespace dulcora {
namespace {

void show(eng::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// Walks the running total of the segment sizes and moves on only when it is strictly below the
// wins, so a win that exactly fills a segment still belongs to it. With segments of 5 and 10, win
// 5 is 5 into segment 0, win 6 is 1 into segment 1, and win 16 gives segment 2, one past the end,
// which showProgress treats as beyond the bar. The total is always the sum of all segments.
menuManager::BarPlace menuManager::placeOf(long long wins, const std::vector<int>& segments) {
    BarPlace p;
    p.into = wins;
    for (size_t i = 0; i < segments.size(); ++i) {
        p.total += segments[i];
        if (p.total < wins) {
            p.segment = static_cast<int>(i) + 1;
            p.into = wins - p.total;
        }
    }
    return p;
}

// Rounds halves to the even number: 0.125 gives 12.5 and so 12, while 0.375 gives 37.5 and so 38.
// Non-finite input counts as 0, and values outside the int range are clamped before the cast,
// which would otherwise be undefined.
int menuManager::percentOf(float amount) {
    const float x = amount * 100.0f;
    if (!std::isfinite(x)) return 0;
    if (x >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (x <= static_cast<float>(INT_MIN)) return INT_MIN;
    const double v = static_cast<double>(x);
    double whole = std::floor(v);
    const double part = v - whole;
    if (part > 0.5 || (part == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return static_cast<int>(whole);
}

saveData& menuManager::progress() const { return session->progress; }

void menuManager::start() {
    show(canvas, false);

    // A negative count read from a file has no place in the table; it plays as a new player.
    auto takeProgress = [this] {
        totalLevelNum = progress().totalLevelNum;
        realScore = progress().realScore;
        if (realScore < 0) {
            log().write("menu: realScore " + std::to_string(realScore) + " from the save file counts as 0");
            realScore = progress().builtInPositionScore();
        }
    };
    takeProgress();
    if (progress().targetLevel != -1) {
        showProgress();
        return;
    }

    // The counts are read again after Init, so the level is chosen from what it leaves in the
    // save.
    progress().Init();
    takeProgress();
    if (session->startServices) session->startServices();
    progress().resetTime();
    // Set before the routine starts, so a nextLevel call during the wait is ignored.
    opening_ = true;
    scene().startRoutine(openLevel(0.1f), gameObject());
}

void menuManager::showProgress() {
    show(canvas, true);
    // Set by openLevel once the campaign is done; the bar then has nothing left to count, and its
    // parts are hidden.
    if (progress().random) {
        show(fillImage, false);
        show(bgImage, false);
        show(txt, false);
        return;
    }
    if (nextButton) show(nextButton->gameObject(), false);

    // The segment holding the current win, and how many wins into it we are.
    const BarPlace place = placeOf(realScore, boundryList);
    int segment = place.segment;
    const long long remainder = place.into;
    const long long sum = place.total;

    // The size is looked up only for a segment inside the list, and a size of 0 or less takes the
    // same way out, which keeps the divisions below from dividing by zero.
    const bool beyond = segment >= static_cast<int>(boundryList.size());
    const int size = beyond ? 0 : boundryList[static_cast<size_t>(segment)];
    if (beyond || size <= 0) {
        // The authored segments cannot hold this win: show the last picture complete,
        // without a fill or a celebration, and let the player go on.
        if (boundryList.empty())
            log().write("menu: the progress bar has no segments; showing it complete");
        else if (beyond)
            log().write("menu: win " + std::to_string(realScore) + " lies beyond the " + std::to_string(sum) +
                            " wins of the progress bar; showing its last segment complete");
        else
            log().write("menu: progress bar segment " + std::to_string(segment) + " has size " +
                            std::to_string(size) + "; showing it complete");
        // Steps back from one past the end to the last segment, whose picture is then shown full.
        if (beyond && !boundryList.empty()) segment = static_cast<int>(boundryList.size()) - 1;
        if (boundryList.empty()) {
            show(fillImage, false);
            show(bgImage, false);
        }
        const size_t pic = static_cast<size_t>(segment);
        if (!boundryList.empty() && pic < imgList.size()) {
            if (fillImage) fillImage->editVisual().picture = imgList[pic];
            if (bgImage) bgImage->editVisual().picture = imgList[pic];
        }
        if (fillImage) fillImage->editVisual().fillAmount = 1.0f;
        updateTxt(1.0f);
        if (nextButton) show(nextButton->gameObject(), true);
        return;
    }

    const size_t pic = static_cast<size_t>(segment);
    // A missing picture costs only the picture: the fill still runs. Without a pictures service
    // the name is set unchecked.
    if (pic >= imgList.size()) {
        log().write("menu: no picture for progress bar segment " + std::to_string(segment) +
                        "; keeping the bar's own picture");
    } else if (platform().pictures && !platform().pictures->has(imgList[pic])) {
        log().write("menu: picture \"" + imgList[pic] + "\" of progress bar segment " + std::to_string(segment) +
                        " is not among the app's pictures; keeping the bar's own picture");
    } else {
        if (fillImage) fillImage->editVisual().picture = imgList[pic];
        if (bgImage) bgImage->editVisual().picture = imgList[pic];
    }

    const float fullSize = static_cast<float>(size);
    // The bar grows by the one win just gained: 3 wins into a segment of 5 runs from 0.4 to 0.6.
    // The clamp matters at 0 wins, where the start would be below zero.
    const float from = std::clamp(static_cast<float>(remainder - 1) / fullSize, 0.0f, 1.0f);
    const float endValue = std::clamp(static_cast<float>(remainder) / fullSize, 0.0f, 1.0f);
    // With nothing to animate, the end state is applied at once, so nextButton still appears.
    if (!fillImage) {
        filled(endValue);
        return;
    }
    fillImage->editVisual().fillAmount = from;
    eng::GameObject* bar = fillImage;
    // The text follows the fill on each update, and filled waits for the tween to complete, so
    // nextButton stays hidden until then.
    scene()
        .tweens()
        .floatTo(
            bar, [bar] { return bar->visual().fillAmount; }, [bar](float v) { bar->editVisual().fillAmount = v; }, endValue,
            1.0f)
        .onUpdate([this, bar] { updateTxt(bar->visual().fillAmount); })
        .onComplete([this, endValue] { filled(endValue); });
}

void menuManager::updateTxt(float amount) {
    if (txt) txt->editVisual().text = std::to_string(percentOf(amount)) + "%";
}

// The button comes back for a partly filled segment too; only the celebration needs a full one.
// The test uses the same rounded percentage as the text, so 3 of 5 shows 60% and stops here.
void menuManager::filled(float amount) {
    updateTxt(amount);
    if (nextButton) show(nextButton->gameObject(), true);
    if (percentOf(amount) != 100) return;
    if (particleBurst) {
        show(particleBurst->gameObject(), true);
        particleBurst->play();
    }
    show(bgImage, false);
    // The end of the shake is what hides the burst again; without fillImage there is no shake to
    // wait for.
    if (fillImage)
        scene()
            .tweens()
            .shakeScale(fillImage, 2.0f, {0.25f, 0.25f, 0.25f}, 10, 10.0f, true)
            .onComplete([this] { hideParticle(); });
    else
        hideParticle();
}

void menuManager::hideParticle() {
    if (particleBurst) show(particleBurst->gameObject(), false);
}

void menuManager::nextLevel() {
    // A quick second press would announce and load the level twice.
    if (opening_) return;
    opening_ = true;
    scene().startRoutine(openLevel(0.1f), gameObject());
}

eng::Routine menuManager::openLevel(float waitTime) {
    // The wait counts from the frame that sees the request. A button acts on its
    // press before the clock moves on to that frame (and a call between frames
    // is seen by the next one), so from there the frame is one frame time on.
    const eng::Game& game = scene().game();
    const double frameTime = game.phase() <= 1 ? game.frameTime() : 0.0;
    co_await eng::waitSeconds(frameTime + waitTime);
    // realScore doubles as the zero-based index of the next level: with 20 levels, 19 still plays
    // in order, and 20 takes the random branch.
    if (realScore >= totalLevelNum) {
        // The campaign is done: any level but the first three, drawn afresh each time.
        log().write("random");
        const int position = random().range(3, totalLevelNum);
        session->services.levelStarted(progress().dayNumber());
        progress().targetLevel = position;
        progress().random = true;
    } else {
        log().write("order..." + std::to_string(realScore));
        // The announced number counts from one while targetLevel counts from zero, so a realScore
        // of 19 announces 20 and targets 19.
        session->services.levelStarted(realScore + 1);
        progress().targetLevel = realScore;
    }
    // Comes last, so the target level is already stored when the game screen is requested.
    scene().game().loadScreen("game");
}

}  // namespace dulcora
