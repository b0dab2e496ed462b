pragma Singleton
import QtQuick

// The app's colours, for the light and the dark theme, and its widths. The
// window sets `dark` from the Material theme in use, which follows the
// system's choice.
QtObject {
    property bool dark: false
    // The title bar and the filled buttons, with white on them.
    readonly property color bar: "#283593"
    readonly property color primary: "#283593"
    readonly property color primaryDark: "#1a237e"
    // Text, links and marks in the primary hue on the background or a card.
    readonly property color emphasis: dark ? "#9fa8da" : "#283593"
    // The keyboard focus ring: at least 3:1 against the background and the
    // cards (light: 10.4:1 on white; dark: 9.9:1 on the dark card).
    readonly property color focus: dark ? "#c5cae9" : "#283593"
    // Filled with white on it, in both themes (5.3:1).
    readonly property color accent: "#00796b"
    // What Material's own controls draw in the accent: a focused input's
    // caption, check boxes, progress bars, and the text buttons of Qt's own
    // file dialogs on Material's dialog colour (light: 5.3:1 on white;
    // dark: 5.4:1 on Material's dark dialog, 8.6:1 on the dark card).
    readonly property color controlAccent: dark ? "#80cbc4" : accent
    readonly property color background: dark ? "#121317" : "#f5f6fa"
    readonly property color card: dark ? "#1f2128" : "#ffffff"
    readonly property color text: dark ? "#e8e9ee" : "#1f2333"
    readonly property color secondaryText: dark ? "#b3b7c4" : "#5f6577"
    readonly property color hint: dark ? "#9a9fad" : "#6b7182"
    readonly property color danger: dark ? "#ef9a9a" : "#c62828"
    // Text on the danger colour (light: white on it, 5.6:1; dark: 7.3:1).
    readonly property color dangerText: dark ? "#1f2333" : "#ffffff"
    readonly property color divider: dark ? "#353845" : "#e3e5ee"
    readonly property color rowPressed: dark ? "#2e3242" : "#e4e7f6"
    readonly property color rowMarked: dark ? "#262a3a" : "#eef0fb"
    // The notice (a snackbar): the inverse of the surface.
    readonly property color notice: dark ? "#e8e9ee" : "#323232"
    readonly property color noticeText: dark ? "#1f2333" : "#ffffff"
    // The band behind the banner on a window wider than the banner.
    readonly property color bannerBand: dark ? "#1f2128" : "#e8eaf2"
    // The failed-attempt announcement of the login screen, and a date of
    // the expiry watch that is due.
    readonly property color warningBackground: dark ? "#3a2a14" : "#fff4e5"
    readonly property color warningBorder: dark ? "#8a5a1e" : "#f5b971"
    readonly property color warningText: dark ? "#ffd8a8" : "#7a3e00"
    // Lists and forms keep a readable width in a wide window, centred.
    readonly property int contentWidth: 720
    readonly property string assets: "qrc:/tavrel/asset/"

    function asset(name: string): string {
        return assets + name + ".png";
    }
}
