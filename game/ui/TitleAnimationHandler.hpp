#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace eng {
class Image;
}

namespace game {

/// The title on the main menu, revealed piece after piece: each piece's image fills from
/// empty to full like a wipe, and the completion of one fill starts the next.
class TitleAnimationHandler : public eng::Component {
public:
    static inline eng::Ref<TitleAnimationHandler> staticscript;

    eng::Ref<eng::GameObject> mg_titlePieceA;
    eng::Ref<eng::GameObject> mg_titlePieceB;
    eng::Ref<eng::GameObject> mg_titlePieceC;
    eng::Ref<eng::GameObject> mg_titlePieceD; ///< part of the title the reveal leaves as it stands
    /// The pieces' images, taken before the first frame; their fill amount is what the reveal animates.
    eng::Ref<eng::Image> mImg_titlePieceA;
    eng::Ref<eng::Image> mImg_titlePieceB;
    eng::Ref<eng::Image> mImg_titlePieceC;

    /// Starts (or replays) the reveal from the first piece.
    void TitlePieceACall();
    void TitlePieceBCall();
    void TitlePieceCCall();
    void TitleRevealDone();
    void TitlePieceAFill(float _value);
    void TitlePieceBFill(float _value);
    void TitlePieceCFill(float _value);

    /// Seconds from TitlePieceACall until the last piece is full.
    static constexpr float kRevealTime = 1.72f;

    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<TitleAnimationHandler>& t);

private:
    void takeImages();
    /// Fills `piece` from 0 to 1 after `delay`, then calls `next` on this component.
    void fillPiece(eng::GameObject* piece, float delay, const char* fill, const char* next);
};

} // namespace game
