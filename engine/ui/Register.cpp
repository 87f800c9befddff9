/*
 * Gives the UI enums and components the names by which reflection knows them. The enum tables are
 * filled first, then the component types are added. Selectable has no entry of its own; a widget
 * such as HoldButton lists the shared fields through reflectSelectable.
 */
#include "engine/ui/Register.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/HoldButton.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/SteeringWheel.hpp"
#include "engine/ui/SwipeCarousel.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "engine/ui/TouchArea.hpp"

namespace eng {

void registerUiTypes(TypeRegistry& types) {
    // The numbers are written out by hand and must equal the enumerator values in the headers,
    // e.g. ScaleWithScreenSize is 1 in both places. A new enumerator needs its pair here too.
    EnumTable<CanvasScaleMode>::set({{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    EnumTable<ImageType>::set({{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
    EnumTable<FillMethod>::set({{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    // Values run row by row from the top, three to a row: MiddleRight is row 1, column 2, so 1 * 3
    // + 2 = 5.
    EnumTable<TextAlignment>::set({{"UpperLeft", 0},
                                   {"UpperCenter", 1},
                                   {"UpperRight", 2},
                                   {"MiddleLeft", 3},
                                   {"MiddleCenter", 4},
                                   {"MiddleRight", 5},
                                   {"LowerLeft", 6},
                                   {"LowerCenter", 7},
                                   {"LowerRight", 8}});
    EnumTable<SelectableTransition>::set({{"None", 0}, {"ColorTint", 1}});

    // These strings are independent of the C++ identifiers, so renaming a class leaves its
    // registered name unchanged.
    types.add<Canvas>("Canvas");
    types.add<RectTransform>("RectTransform");
    types.add<CanvasGroup>("CanvasGroup");
    types.add<Image>("Image");
    types.add<Text>("Text");
    types.add<TouchArea>("TouchArea");
    types.add<Button>("Button");
    types.add<Toggle>("Toggle");
    types.add<ToggleGroup>("ToggleGroup");
    types.add<Slider>("Slider");
    types.add<SwipeCarousel>("SwipeCarousel");
    types.add<HoldButton>("HoldButton");
    types.add<SteeringWheel>("SteeringWheel");
}

} // namespace eng
