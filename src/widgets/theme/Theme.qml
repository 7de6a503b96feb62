pragma Singleton
import QtQuick

// The client's one light theme. Views take their colours, font and motion from here, named by what
// they mean, so the look of a button, a warning or a code panel is decided once. Where two uses
// share a value but not a meaning they get two names, so that one can change without the other.
QtObject {
    readonly property string fontFamily: "Inter"

    // Ink: near-black text and primary colour, then the greys of body text and hints. Every grey
    // that words are written in reads at 4.5:1 at least on the light surfaces below (the palest
    // hint on the sign-in page's grey too).
    readonly property color ink: "#101828"
    readonly property color inkPressed: "#000000"
    readonly property color body: "#344054"
    readonly property color bodySoft: "#475467"
    readonly property color muted: "#5D6B82"
    readonly property color placeholder: "#667085"
    readonly property color onDark: "#FFFFFF"
    readonly property color onDarkMuted: "#D0D5DD"
    readonly property color onDarkSoft: "#EAECF0"

    // Surfaces and their outlines.
    readonly property color surface: "#FFFFFF"
    readonly property color surfaceMuted: "#F2F4F7"
    readonly property color surfaceSubtle: "#F8F9FC"
    // A correction card lets the page's sand show through a little.
    readonly property color surfaceTranslucent: Qt.rgba(1, 1, 1, 0.88)
    readonly property color surfaceHeader: "#EAECF0"
    readonly property color border: "#D0D5DD"
    readonly property color rule: "#E4E7EC"
    // Page backgrounds: the sign-in screens' very light grey, the workspace's warm sand.
    readonly property color pageGrey: "#F4F5F7"
    readonly property color sand: "#F3EEE6"

    // The workspace's warm sand family, lightest to darkest.
    readonly property color sandSurface: "#FBF8F3"
    readonly property color sandDialog: "#F8F4EC"
    readonly property color sandHover: "#FAF6EF"
    readonly property color sandRule: "#EFE8DD"
    readonly property color sandBorder: "#EAE3D8"
    readonly property color sandOutline: "#E7DED0"
    readonly property color sandDivider: "#D9CFBF"
    readonly property color sandInk: "#6B5B45"
    readonly property color gold: "#C9A45C"
    readonly property color heroText: "#E7D7BC"

    // Dark bands: the hub's banner gradient, the highlighted module tile, the offline veil.
    readonly property color bannerTop: "#0D141B"
    readonly property color bannerBottom: "#17130F"
    readonly property color tileSelected: "#1F2A44"
    readonly property color tileSelectedText: "#B2CCFF"
    readonly property color veil: "#04060A"
    readonly property color onDarkOverlay: "#1AFFFFFF"
    readonly property color onDarkOverlayHover: "#33FFFFFF"
    // One layer of a hovered tile's shadow: the layers add up to a soft edge.
    readonly property color tileShadow: Qt.rgba(0x10 / 255, 0x18 / 255, 0x28 / 255, 0.035)
    // What a modal dialog darkens the window with, and the hairline around its card.
    readonly property color scrim: Qt.rgba(0x10 / 255, 0x18 / 255, 0x28 / 255, 0.45)
    readonly property color dialogOutline: Qt.rgba(0x10 / 255, 0x18 / 255, 0x28 / 255, 0.22)
    // The update dialog stands alone over the window: a darker scrim, a fainter hairline.
    readonly property color scrimStrong: Qt.rgba(0x10 / 255, 0x18 / 255, 0x28 / 255, 0.55)
    readonly property color dialogOutlineSoft: Qt.rgba(0x10 / 255, 0x18 / 255, 0x28 / 255, 0.18)
    // The offline veil's ring and its dimmed line of text.
    readonly property color veilRing: Qt.rgba(1, 1, 1, 0.08)
    readonly property color veilRingBorder: Qt.rgba(1, 1, 1, 0.14)
    readonly property color onDarkDim: Qt.rgba(1, 1, 1, 0.62)

    // Indigo: filled buttons, focus rings and links; blue for the chosen option of a choice.
    readonly property color accent: "#4F46E5"
    readonly property color accentPressed: "#3730A3"
    readonly property color accentSoft: "#EEF2FF"
    readonly property color textSelection: "#C7D2FE"
    readonly property color secondary: "#2E90FA"
    readonly property color selected: "#2563EB"
    readonly property color selectedSoft: "#EFF6FF"
    readonly property color selectedText: "#1E3A8A"
    // The keyboard's focus ring, two bands around the control: a deep indigo outside, white inside.
    // Any colour next to it, the control's fill or the page, a light screen or a dark banner, is at
    // least 3.3:1 from one of the two bands.
    readonly property color focusRing: "#312E81"
    readonly property color focusRingHalo: "#FFFFFF"
    readonly property int focusRingWidth: 2
    readonly property int focusRingHaloWidth: 2
    // A control that cannot be used yet: a grey fill with a grey label still read at 4.5:1,
    // instead of its own colours faded.
    readonly property color disabledFill: surfaceHeader
    readonly property color disabledText: muted

    // Tones of a state. The plain name is the strong colour (icons, dialog accents), *Text the
    // colour of words on a light surface, *Soft the tinted background, *Border its outline,
    // *Bright the vivid mark of a chosen answer, *OnDark the tone read on a dark card.
    readonly property color danger: "#D92D20"
    readonly property color dangerText: "#B42318"
    readonly property color dangerSoft: "#FEF3F2"
    readonly property color dangerSoftPressed: "#FEE4E2"
    readonly property color dangerBorder: "#FDA29B"
    readonly property color dangerBright: "#F04438"
    readonly property color dangerOnDark: "#F97066"
    readonly property color error: danger
    readonly property color errorText: dangerText

    readonly property color warning: "#DC6803"
    readonly property color warningText: "#B54708"
    readonly property color warningInk: "#93370D"
    readonly property color warningHeading: "#7A2E0E"
    readonly property color warningSoft: "#FFFAEB"
    readonly property color warningBorder: "#FEDF89"
    readonly property color warningBorderStrong: "#FEC84B"
    readonly property color warningOnDark: "#FDB022"
    // A reviewer's comment under a corrected answer: a paler amber than a warning.
    readonly property color commentSoft: "#FFFCF5"
    readonly property color commentBorder: "#FCE7C0"

    readonly property color success: "#07854F"
    readonly property color successStrong: "#05603A"
    readonly property color successText: "#067647"
    readonly property color successSoft: "#ECFDF3"
    readonly property color successBright: "#12B76A"
    readonly property color successOnDark: "#32D583"

    // Information and anything without a tone: a dark slate.
    readonly property color neutral: "#1D2939"

    // A dialog's tone (DialogTone) as its title or its icon and badge show it. The exam's success
    // is a green of its own.
    readonly property color dialogInformation: neutral
    readonly property color dialogSuccess: "#079455"
    readonly property color dialogWarning: warning
    readonly property color dialogDanger: danger
    function dialogToneColor(tone: int): color {
        switch (tone) {
        case DialogTone.Success:
            return dialogSuccess;
        case DialogTone.Warning:
            return dialogWarning;
        case DialogTone.Danger:
            return dialogDanger;
        }
        return dialogInformation;
    }

    // The results' dark score card, a slate-to-ink gradient.
    readonly property color darkCardTop: "#1D2939"
    readonly property color darkCardBottom: ink

    // The corrected answers of the results: right, partly right, wrong.
    readonly property color correct: "#027A48"
    readonly property color correctSoft: successSoft
    readonly property color correctBorder: "#D0E9D7"
    readonly property color partial: warningText
    readonly property color partialSoft: warningSoft
    readonly property color partialBorder: "#F3D7A6"
    readonly property color wrong: dangerText
    readonly property color wrongSoft: dangerSoft
    readonly property color wrongBorder: "#F2C9C5"
    // The answers of a correction card: the student's, the expected one, the code they started from.
    readonly property color answerStudent: "#175CD3"
    readonly property color answerExpected: correct
    readonly property color answerInitialCode: placeholder

    // The scenario question's orange card.
    readonly property color scenario: "#C4320A"
    readonly property color scenarioSoft: "#FFF6ED"
    readonly property color scenarioBorder: "#FDDCAB"

    // Code: the editor's monospace family, and the tint behind code inside a question's text.
    readonly property string fontCode: "Courier New"
    readonly property color codeTint: "#EAECF0"
    // Code panels: a dark slate editor.
    readonly property color codeBackground: "#0F172A"
    readonly property color codeStrip: "#1E293B"
    readonly property color codeRule: "#334155"
    readonly property color codeGutter: "#8090A5"
    readonly property color codeText: "#E2E8F0"
    readonly property color codeLabel: "#CBD5E1"
    readonly property color codeMuted: "#94A3B8"
    readonly property color codeSelection: "#1D4ED8"
    readonly property color codeCaret: "#60A5FA"
    readonly property color codeDotClose: "#FF5F57"
    readonly property color codeDotMinimise: "#FEBC2E"
    readonly property color codeDotZoom: "#28C840"
    // The faint shadow under a code panel.
    readonly property color codeShadow: Qt.rgba(0.06, 0.09, 0.16, 0.035)

    // Window chrome: the close button turns the platform's red under the pointer.
    readonly property color windowClose: "#E81123"
    readonly property color windowButtonHover: Qt.rgba(0.5, 0.5, 0.5, 0.16)
    readonly property color windowGlyph: Qt.rgba(0x10 / 255, 0x18 / 255, 0x28 / 255, 0.78)

    // Type scale, named by the role of the text. A screen that tightens on a small window takes
    // the compact step of the same role.
    readonly property int fontTag: 11               // small uppercase tags, code captions
    readonly property int fontCaption: 12           // meta lines, chips, hints
    readonly property int fontLabel: 13             // lines that support a title, field labels
    readonly property int fontBody: 14              // running text of dialogs and cards
    readonly property int fontControl: 15           // buttons, fields, answers
    readonly property int fontLead: 16              // prompts, list row titles, section heads
    readonly property int fontSubtitle: 18          // a screen's header, a question's statement
    readonly property int fontHeading: 20           // dialog titles
    readonly property int fontTitle: 22             // screen titles
    readonly property int fontTitleLarge: 24        // a dialog hero's title, big figures
    readonly property int fontDisplay: 26           // the sign-in heading, the results title
    // Sizes that belong to one place.
    readonly property int fontHero: 27              // the workspace banner's greeting
    readonly property real fontHeroLead: 13.5       // the banner's and module tiles' lead line
    readonly property int fontTileTitle: 23
    readonly property int fontTileTitleCompact: 19
    readonly property int fontScore: 40             // the results' score
    readonly property int fontVeilTitle: 34         // the offline veil's title

    // Spacing: the gaps, margins and paddings of every view, in units of 2 px. A step's number
    // is its count of units (space7 is 14 px), so the rhythm of all the screens changes here, by the
    // unit or by one step. A screen that tightens on a small window takes a smaller step.
    readonly property int spaceUnit: 2
    readonly property int space2: 2 * spaceUnit    // 4
    readonly property int space3: 3 * spaceUnit    // 6
    readonly property int space4: 4 * spaceUnit    // 8
    readonly property int space5: 5 * spaceUnit    // 10
    readonly property int space6: 6 * spaceUnit    // 12
    readonly property int space7: 7 * spaceUnit    // 14
    readonly property int space8: 8 * spaceUnit    // 16
    readonly property int space9: 9 * spaceUnit    // 18
    readonly property int space10: 10 * spaceUnit   // 20
    readonly property int space11: 11 * spaceUnit   // 22
    readonly property int space12: 12 * spaceUnit   // 24
    readonly property int space13: 13 * spaceUnit   // 26
    readonly property int space14: 14 * spaceUnit   // 28

    // Corner radii, from the smallest mark to the workspace's outer panel. Round things (dots,
    // pills, rings) take half their height instead.
    readonly property int cornerTrack: 3            // the update's thin progress track
    readonly property int cornerBadge: 6            // badges, rows of a drop-down
    readonly property int cornerSmall: 8            // small buttons, inline notices
    readonly property int controlRadius: 10         // buttons, fields, option rows, icon tiles
    readonly property int cornerCard: 12            // a card inside a panel
    readonly property int cornerToolbar: 14         // the banner's class and settings strip
    readonly property int cornerPanel: 16           // cards standing on the page, dialogs' inner cards
    readonly property int cornerRaised: 18          // the results' and update's raised cards
    readonly property int cornerDialog: 20          // modal dialogs, list panels
    readonly property int cornerTile: 22
    readonly property int cornerTileCompact: 18
    readonly property int cornerWorkspace: 28
    readonly property int cornerWorkspaceCompact: 22

    readonly property int animationMs: 200
}
