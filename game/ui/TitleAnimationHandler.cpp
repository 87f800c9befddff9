#include "game/ui/TitleAnimationHandler.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"

namespace game {

namespace {
constexpr float kPieceTime = 0.5f;
constexpr float kFirstDelay = 0.1f;
constexpr float kLastDelay = 0.12f;

void setFill(eng::Image* image, float value) {
    if (image) image->fillAmount = value;
}
} // namespace

void TitleAnimationHandler::reflect(eng::TypeBuilder<TitleAnimationHandler>& t) {
    t.field("mg_titlePieceA", &TitleAnimationHandler::mg_titlePieceA)
        .field("mg_titlePieceB", &TitleAnimationHandler::mg_titlePieceB)
        .field("mg_titlePieceC", &TitleAnimationHandler::mg_titlePieceC)
        .field("mg_titlePieceD", &TitleAnimationHandler::mg_titlePieceD)
        .method<&TitleAnimationHandler::TitlePieceACall>("TitlePieceACall")
        .method<&TitleAnimationHandler::TitlePieceBCall>("TitlePieceBCall")
        .method<&TitleAnimationHandler::TitlePieceCCall>("TitlePieceCCall")
        .method<&TitleAnimationHandler::TitleRevealDone>("TitleRevealDone")
        .method<&TitleAnimationHandler::TitlePieceAFill>("TitlePieceAFill")
        .method<&TitleAnimationHandler::TitlePieceBFill>("TitlePieceBFill")
        .method<&TitleAnimationHandler::TitlePieceCFill>("TitlePieceCFill");
}

void TitleAnimationHandler::onEnable() {
    if (!staticscript) staticscript = this;
}

void TitleAnimationHandler::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

void TitleAnimationHandler::start() { takeImages(); }

void TitleAnimationHandler::takeImages() {
    auto imageOf = [](const eng::Ref<eng::GameObject>& piece) -> eng::Image* {
        return piece ? piece->getComponent<eng::Image>() : nullptr;
    };
    mImg_titlePieceA = imageOf(mg_titlePieceA);
    mImg_titlePieceB = imageOf(mg_titlePieceB);
    mImg_titlePieceC = imageOf(mg_titlePieceC);
}

// A piece that is missing from the scene is passed over at once, so the rest still shows.
void TitleAnimationHandler::fillPiece(eng::GameObject* piece, float delay, const char* fill, const char* next) {
    if (!piece) {
        gameObject().sendMessage(next);
        return;
    }
    eng::tween::value(*piece, 0.0f, 1.0f, kPieceTime)
        .setDelay(delay)
        .setEase(eng::Ease::Linear)
        .onUpdate(*this, fill)
        .onComplete(*this, next);
}

void TitleAnimationHandler::TitlePieceACall() {
    // Called before the first frame's start (or again): the images may not be taken yet.
    if (!mImg_titlePieceA && !mImg_titlePieceB && !mImg_titlePieceC) takeImages();
    // A replay starts over: the links of an earlier run must not go on alongside it.
    for (const auto& piece : {mg_titlePieceA, mg_titlePieceB, mg_titlePieceC})
        if (piece) eng::tween::kill(*piece);
    fillPiece(mg_titlePieceA.get(), kFirstDelay, "TitlePieceAFill", "TitlePieceBCall");
}

void TitleAnimationHandler::TitlePieceBCall() {
    fillPiece(mg_titlePieceB.get(), 0.0f, "TitlePieceBFill", "TitlePieceCCall");
}

void TitleAnimationHandler::TitlePieceCCall() {
    fillPiece(mg_titlePieceC.get(), kLastDelay, "TitlePieceCFill", "TitleRevealDone");
}

void TitleAnimationHandler::TitleRevealDone() {}

void TitleAnimationHandler::TitlePieceAFill(float _value) { setFill(mImg_titlePieceA.get(), _value); }
void TitleAnimationHandler::TitlePieceBFill(float _value) { setFill(mImg_titlePieceB.get(), _value); }
void TitleAnimationHandler::TitlePieceCFill(float _value) { setFill(mImg_titlePieceC.get(), _value); }

} // namespace game
