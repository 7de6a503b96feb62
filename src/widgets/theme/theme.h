#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One constant of the theme: a property views read as Theme.name, and its getter.
#define KORVANE_THEME_CONSTANT(type, name, ...)                                                                        \
    Q_PROPERTY(type name READ name CONSTANT FINAL)                                                                     \
public:                                                                                                                \
    [[nodiscard]] type name() const                                                                                    \
    {                                                                                                                  \
        return __VA_ARGS__;                                                                                            \
    }                                                                                                                  \
                                                                                                                       \
private:
#define KORVANE_THEME_COLOR(name, ...) KORVANE_THEME_CONSTANT(QColor, name, __VA_ARGS__)
#define KORVANE_THEME_INT(name, ...) KORVANE_THEME_CONSTANT(int, name, __VA_ARGS__)
#define KORVANE_THEME_REAL(name, ...) KORVANE_THEME_CONSTANT(double, name, __VA_ARGS__)
#define KORVANE_THEME_STRING(name, ...) KORVANE_THEME_CONSTANT(QString, name, __VA_ARGS__)

namespace korvane {

// The client's one light theme. Views take their colours, font and motion from here, named by what
// they mean, so the look of a button, a warning or a code panel is decided once. Where two uses
// share a value but not a meaning they get two names, so that one can change without the other.
//
// Constants of C++ rather than a QML singleton: that object, of this many properties, was made and
// its bindings run at start-up before the first frame; these cost nothing until a view reads one.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

private:
    KORVANE_THEME_STRING(fontFamily, QStringLiteral("Inter"))

    // Ink: near-black text and primary colour, then the greys of body text and hints. Every grey
    // that words are written in reads at 4.5:1 at least on the light surfaces below (the palest
    // hint on the sign-in page's grey too).
    KORVANE_THEME_COLOR(ink, QColor(0x101828))
    KORVANE_THEME_COLOR(inkPressed, QColor(Qt::black))
    KORVANE_THEME_COLOR(body, QColor(0x344054))
    KORVANE_THEME_COLOR(bodySoft, QColor(0x475467))
    KORVANE_THEME_COLOR(muted, QColor(0x5D6B82))
    KORVANE_THEME_COLOR(placeholder, QColor(0x667085))
    KORVANE_THEME_COLOR(onDark, QColor(0xFFFFFF))
    KORVANE_THEME_COLOR(onDarkMuted, QColor(0xD0D5DD))
    KORVANE_THEME_COLOR(onDarkSoft, QColor(0xEAECF0))

    // Surfaces and their outlines.
    KORVANE_THEME_COLOR(surface, QColor(0xFFFFFF))
    KORVANE_THEME_COLOR(surfaceMuted, QColor(0xF2F4F7))
    KORVANE_THEME_COLOR(surfaceSubtle, QColor(0xF8F9FC))
    // A correction card lets the page's sand show through a little.
    KORVANE_THEME_COLOR(surfaceTranslucent, QColor::fromRgbF(1, 1, 1, 0.88))
    KORVANE_THEME_COLOR(surfaceHeader, QColor(0xEAECF0))
    KORVANE_THEME_COLOR(border, QColor(0xD0D5DD))
    KORVANE_THEME_COLOR(rule, QColor(0xE4E7EC))
    // Page backgrounds: the sign-in screens' very light grey, the workspace's warm sand.
    KORVANE_THEME_COLOR(pageGrey, QColor(0xF4F5F7))
    KORVANE_THEME_COLOR(sand, QColor(0xF3EEE6))

    // The workspace's warm sand family, lightest to darkest.
    KORVANE_THEME_COLOR(sandSurface, QColor(0xFBF8F3))
    KORVANE_THEME_COLOR(sandDialog, QColor(0xF8F4EC))
    KORVANE_THEME_COLOR(sandHover, QColor(0xFAF6EF))
    KORVANE_THEME_COLOR(sandRule, QColor(0xEFE8DD))
    KORVANE_THEME_COLOR(sandBorder, QColor(0xEAE3D8))
    KORVANE_THEME_COLOR(sandOutline, QColor(0xE7DED0))
    KORVANE_THEME_COLOR(sandDivider, QColor(0xD9CFBF))
    KORVANE_THEME_COLOR(sandInk, QColor(0x6B5B45))
    KORVANE_THEME_COLOR(gold, QColor(0xC9A45C))
    KORVANE_THEME_COLOR(heroText, QColor(0xE7D7BC))

    // Dark bands: the hub's banner gradient, the highlighted module tile, the offline veil.
    KORVANE_THEME_COLOR(bannerTop, QColor(0x0D141B))
    KORVANE_THEME_COLOR(bannerBottom, QColor(0x17130F))
    KORVANE_THEME_COLOR(tileSelected, QColor(0x1F2A44))
    KORVANE_THEME_COLOR(tileSelectedText, QColor(0xB2CCFF))
    KORVANE_THEME_COLOR(veil, QColor(0x04060A))
    KORVANE_THEME_COLOR(onDarkOverlay, QColor::fromRgba(0x1AFFFFFF))
    KORVANE_THEME_COLOR(onDarkOverlayHover, QColor::fromRgba(0x33FFFFFF))
    // One layer of a hovered tile's shadow: the layers add up to a soft edge.
    KORVANE_THEME_COLOR(tileShadow, QColor::fromRgbF(0x10 / 255.0, 0x18 / 255.0, 0x28 / 255.0, 0.035))
    // What a modal dialog darkens the window with, and the hairline around its card.
    KORVANE_THEME_COLOR(scrim, QColor::fromRgbF(0x10 / 255.0, 0x18 / 255.0, 0x28 / 255.0, 0.45))
    KORVANE_THEME_COLOR(dialogOutline, QColor::fromRgbF(0x10 / 255.0, 0x18 / 255.0, 0x28 / 255.0, 0.22))
    // The update dialog stands alone over the window: a darker scrim, a fainter hairline.
    KORVANE_THEME_COLOR(scrimStrong, QColor::fromRgbF(0x10 / 255.0, 0x18 / 255.0, 0x28 / 255.0, 0.55))
    KORVANE_THEME_COLOR(dialogOutlineSoft, QColor::fromRgbF(0x10 / 255.0, 0x18 / 255.0, 0x28 / 255.0, 0.18))
    // The offline veil's ring and its dimmed line of text.
    KORVANE_THEME_COLOR(veilRing, QColor::fromRgbF(1, 1, 1, 0.08))
    KORVANE_THEME_COLOR(veilRingBorder, QColor::fromRgbF(1, 1, 1, 0.14))
    KORVANE_THEME_COLOR(onDarkDim, QColor::fromRgbF(1, 1, 1, 0.62))

    // Indigo: filled buttons, focus rings and links; blue for the chosen option of a choice.
    KORVANE_THEME_COLOR(accent, QColor(0x4F46E5))
    KORVANE_THEME_COLOR(accentPressed, QColor(0x3730A3))
    KORVANE_THEME_COLOR(accentSoft, QColor(0xEEF2FF))
    KORVANE_THEME_COLOR(textSelection, QColor(0xC7D2FE))
    KORVANE_THEME_COLOR(secondary, QColor(0x2E90FA))
    KORVANE_THEME_COLOR(selected, QColor(0x2563EB))
    KORVANE_THEME_COLOR(selectedSoft, QColor(0xEFF6FF))
    KORVANE_THEME_COLOR(selectedText, QColor(0x1E3A8A))
    // The keyboard's focus ring, two bands around the control: a deep indigo outside, white inside.
    // Any colour next to it, the control's fill or the page, a light screen or a dark banner, is at
    // least 3.3:1 from one of the two bands.
    KORVANE_THEME_COLOR(focusRing, QColor(0x312E81))
    KORVANE_THEME_COLOR(focusRingHalo, QColor(0xFFFFFF))
    KORVANE_THEME_INT(focusRingWidth, 2)
    KORVANE_THEME_INT(focusRingHaloWidth, 2)
    // A control that cannot be used yet: a grey fill with a grey label still read at 4.5:1,
    // instead of its own colours faded.
    KORVANE_THEME_COLOR(disabledFill, surfaceHeader())
    KORVANE_THEME_COLOR(disabledText, muted())

    // Tones of a state. The plain name is the strong colour (icons, dialog accents), *Text the
    // colour of words on a light surface, *Soft the tinted background, *Border its outline,
    // *Bright the vivid mark of a chosen answer, *OnDark the tone read on a dark card.
    KORVANE_THEME_COLOR(danger, QColor(0xD92D20))
    KORVANE_THEME_COLOR(dangerText, QColor(0xB42318))
    KORVANE_THEME_COLOR(dangerSoft, QColor(0xFEF3F2))
    KORVANE_THEME_COLOR(dangerSoftPressed, QColor(0xFEE4E2))
    KORVANE_THEME_COLOR(dangerBorder, QColor(0xFDA29B))
    KORVANE_THEME_COLOR(dangerBright, QColor(0xF04438))
    KORVANE_THEME_COLOR(dangerOnDark, QColor(0xF97066))
    KORVANE_THEME_COLOR(error, danger())
    KORVANE_THEME_COLOR(errorText, dangerText())

    KORVANE_THEME_COLOR(warning, QColor(0xDC6803))
    KORVANE_THEME_COLOR(warningText, QColor(0xB54708))
    KORVANE_THEME_COLOR(warningInk, QColor(0x93370D))
    KORVANE_THEME_COLOR(warningHeading, QColor(0x7A2E0E))
    KORVANE_THEME_COLOR(warningSoft, QColor(0xFFFAEB))
    KORVANE_THEME_COLOR(warningBorder, QColor(0xFEDF89))
    KORVANE_THEME_COLOR(warningBorderStrong, QColor(0xFEC84B))
    KORVANE_THEME_COLOR(warningOnDark, QColor(0xFDB022))
    // A reviewer's comment under a corrected answer: a paler amber than a warning.
    KORVANE_THEME_COLOR(commentSoft, QColor(0xFFFCF5))
    KORVANE_THEME_COLOR(commentBorder, QColor(0xFCE7C0))

    KORVANE_THEME_COLOR(success, QColor(0x07854F))
    KORVANE_THEME_COLOR(successStrong, QColor(0x05603A))
    KORVANE_THEME_COLOR(successText, QColor(0x067647))
    KORVANE_THEME_COLOR(successSoft, QColor(0xECFDF3))
    KORVANE_THEME_COLOR(successBright, QColor(0x12B76A))
    KORVANE_THEME_COLOR(successOnDark, QColor(0x32D583))

    // Information and anything without a tone: a dark slate.
    KORVANE_THEME_COLOR(neutral, QColor(0x1D2939))

    // A dialog's tone (DialogTone) as its title or its icon and badge show it. The exam's success
    // is a green of its own.
    KORVANE_THEME_COLOR(dialogInformation, neutral())
    KORVANE_THEME_COLOR(dialogSuccess, QColor(0x079455))
    KORVANE_THEME_COLOR(dialogWarning, warning())
    KORVANE_THEME_COLOR(dialogDanger, danger())
public:
    // The colour of a dialog tone (DialogTone) in its title, icon and badge.
    Q_INVOKABLE QColor dialogToneColor(int tone) const;

private:
    // The results' dark score card, a slate-to-ink gradient.
    KORVANE_THEME_COLOR(darkCardTop, QColor(0x1D2939))
    KORVANE_THEME_COLOR(darkCardBottom, ink())

    // The corrected answers of the results: right, partly right, wrong.
    KORVANE_THEME_COLOR(correct, QColor(0x027A48))
    KORVANE_THEME_COLOR(correctSoft, successSoft())
    KORVANE_THEME_COLOR(correctBorder, QColor(0xD0E9D7))
    KORVANE_THEME_COLOR(partial, warningText())
    KORVANE_THEME_COLOR(partialSoft, warningSoft())
    KORVANE_THEME_COLOR(partialBorder, QColor(0xF3D7A6))
    KORVANE_THEME_COLOR(wrong, dangerText())
    KORVANE_THEME_COLOR(wrongSoft, dangerSoft())
    KORVANE_THEME_COLOR(wrongBorder, QColor(0xF2C9C5))
    // The answers of a correction card: the student's, the expected one, the code they started from.
    KORVANE_THEME_COLOR(answerStudent, QColor(0x175CD3))
    KORVANE_THEME_COLOR(answerExpected, correct())
    KORVANE_THEME_COLOR(answerInitialCode, placeholder())

    // The scenario question's orange card.
    KORVANE_THEME_COLOR(scenario, QColor(0xC4320A))
    KORVANE_THEME_COLOR(scenarioSoft, QColor(0xFFF6ED))
    KORVANE_THEME_COLOR(scenarioBorder, QColor(0xFDDCAB))

    // Code: the editor's monospace family, and the tint behind code inside a question's text.
    KORVANE_THEME_STRING(fontCode, QStringLiteral("Courier New"))
    KORVANE_THEME_COLOR(codeTint, QColor(0xEAECF0))
    // Code panels: a dark slate editor.
    KORVANE_THEME_COLOR(codeBackground, QColor(0x0F172A))
    KORVANE_THEME_COLOR(codeStrip, QColor(0x1E293B))
    KORVANE_THEME_COLOR(codeRule, QColor(0x334155))
    KORVANE_THEME_COLOR(codeGutter, QColor(0x8090A5))
    KORVANE_THEME_COLOR(codeText, QColor(0xE2E8F0))
    KORVANE_THEME_COLOR(codeLabel, QColor(0xCBD5E1))
    KORVANE_THEME_COLOR(codeMuted, QColor(0x94A3B8))
    KORVANE_THEME_COLOR(codeSelection, QColor(0x1D4ED8))
    KORVANE_THEME_COLOR(codeCaret, QColor(0x60A5FA))
    KORVANE_THEME_COLOR(codeDotClose, QColor(0xFF5F57))
    KORVANE_THEME_COLOR(codeDotMinimise, QColor(0xFEBC2E))
    KORVANE_THEME_COLOR(codeDotZoom, QColor(0x28C840))
    // The faint shadow under a code panel.
    KORVANE_THEME_COLOR(codeShadow, QColor::fromRgbF(0.06, 0.09, 0.16, 0.035))

    // Window chrome: the close button turns the platform's red under the pointer.
    KORVANE_THEME_COLOR(windowClose, QColor(0xE81123))
    KORVANE_THEME_COLOR(windowButtonHover, QColor::fromRgbF(0.5, 0.5, 0.5, 0.16))
    KORVANE_THEME_COLOR(windowGlyph, QColor::fromRgbF(0x10 / 255.0, 0x18 / 255.0, 0x28 / 255.0, 0.78))

    // Type scale, named by the role of the text. A screen that tightens on a small window takes
    // the compact step of the same role.
    KORVANE_THEME_INT(fontTag, 11) // small uppercase tags, code captions
    KORVANE_THEME_INT(fontCaption, 12) // meta lines, chips, hints
    KORVANE_THEME_INT(fontLabel, 13) // lines that support a title, field labels
    KORVANE_THEME_INT(fontBody, 14) // running text of dialogs and cards
    KORVANE_THEME_INT(fontControl, 15) // buttons, fields, answers
    KORVANE_THEME_INT(fontLead, 16) // prompts, list row titles, section heads
    KORVANE_THEME_INT(fontSubtitle, 18) // a screen's header, a question's statement
    KORVANE_THEME_INT(fontHeading, 20) // dialog titles
    KORVANE_THEME_INT(fontTitle, 22) // screen titles
    KORVANE_THEME_INT(fontTitleLarge, 24) // a dialog hero's title, big figures
    KORVANE_THEME_INT(fontDisplay, 26) // the sign-in heading, the results title
    // Sizes that belong to one place.
    KORVANE_THEME_INT(fontHero, 27) // the workspace banner's greeting
    KORVANE_THEME_REAL(fontHeroLead, 13.5) // the banner's and module tiles' lead line
    KORVANE_THEME_INT(fontTileTitle, 23)
    KORVANE_THEME_INT(fontTileTitleCompact, 19)
    KORVANE_THEME_INT(fontScore, 40) // the results' score
    KORVANE_THEME_INT(fontVeilTitle, 34) // the offline veil's title

    // Spacing: the gaps, margins and paddings of every view, in units of 2 px. A step's number
    // is its count of units (space7 is 14 px), so the rhythm of all the screens changes here, by the
    // unit or by one step. A screen that tightens on a small window takes a smaller step.
    KORVANE_THEME_INT(spaceUnit, 2)
    KORVANE_THEME_INT(space2, 2 * spaceUnit()) // 4
    KORVANE_THEME_INT(space3, 3 * spaceUnit()) // 6
    KORVANE_THEME_INT(space4, 4 * spaceUnit()) // 8
    KORVANE_THEME_INT(space5, 5 * spaceUnit()) // 10
    KORVANE_THEME_INT(space6, 6 * spaceUnit()) // 12
    KORVANE_THEME_INT(space7, 7 * spaceUnit()) // 14
    KORVANE_THEME_INT(space8, 8 * spaceUnit()) // 16
    KORVANE_THEME_INT(space9, 9 * spaceUnit()) // 18
    KORVANE_THEME_INT(space10, 10 * spaceUnit()) // 20
    KORVANE_THEME_INT(space11, 11 * spaceUnit()) // 22
    KORVANE_THEME_INT(space12, 12 * spaceUnit()) // 24
    KORVANE_THEME_INT(space13, 13 * spaceUnit()) // 26
    KORVANE_THEME_INT(space14, 14 * spaceUnit()) // 28

    // Corner radii, from the smallest mark to the workspace's outer panel. Round things (dots,
    // pills, rings) take half their height instead.
    KORVANE_THEME_INT(cornerTrack, 3) // the update's thin progress track
    KORVANE_THEME_INT(cornerBadge, 6) // badges, rows of a drop-down
    KORVANE_THEME_INT(cornerSmall, 8) // small buttons, inline notices
    KORVANE_THEME_INT(controlRadius, 10) // buttons, fields, option rows, icon tiles
    KORVANE_THEME_INT(cornerCard, 12) // a card inside a panel
    KORVANE_THEME_INT(cornerToolbar, 14) // the banner's class and settings strip
    KORVANE_THEME_INT(cornerPanel, 16) // cards standing on the page, dialogs' inner cards
    KORVANE_THEME_INT(cornerRaised, 18) // the results' and update's raised cards
    KORVANE_THEME_INT(cornerDialog, 20) // modal dialogs, list panels
    KORVANE_THEME_INT(cornerTile, 22)
    KORVANE_THEME_INT(cornerTileCompact, 18)
    KORVANE_THEME_INT(cornerWorkspace, 28)
    KORVANE_THEME_INT(cornerWorkspaceCompact, 22)

    KORVANE_THEME_INT(animationMs, 200)
};

} // namespace korvane

#undef KORVANE_THEME_STRING
#undef KORVANE_THEME_REAL
#undef KORVANE_THEME_INT
#undef KORVANE_THEME_COLOR
#undef KORVANE_THEME_CONSTANT
