import QtQuick

// Flies an element shared by two screens from its place on the outgoing screen to its place on the
// incoming one while the screens change, as the splash's logo settles into the next title bar.
// Both ends are found by their heroTag; while the copy flies, the two originals are hidden. The
// outgoing screen may be shown again (a pushed screen is popped), so its original comes back too,
// and at once when the incoming screen has nothing to land on. Items of the incoming screen that
// lie on the copy's path and set `heroWaits` appear once it has landed, so it never crosses them.
Image {
    id: flight

    property string tag: "app_logo"
    property int flights: 0
    property rect lastEnd

    visible: false
    smooth: true
    fillMode: Image.PreserveAspectFit

    function taggedIn(item) {
        if (!item)
            return null
        if (item.heroTag === flight.tag && item.visible)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = taggedIn(item.children[i])
            if (found)
                return found
        }
        return null
    }

    function waitingIn(item, found) {
        if (!item)
            return found
        if (item.heroWaits === true)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            waitingIn(item.children[i], found)
        return found
    }

    // The incoming screen may still sit where its transition starts, so the end is measured from
    // the screen's own corner and placed where the screen comes to rest.
    function fly(fromScreen, toScreen, restingPlace, duration) {
        const source = taggedIn(fromScreen)
        if (!source || !toScreen || duration <= 0)
            return
        const start = source.mapToItem(flight.parent, 0, 0, source.width, source.height)
        flight.source = source.source
        source.opacity = 0
        Qt.callLater(() => {
            const target = taggedIn(toScreen)
            if (!target) {
                source.opacity = 1
                return
            }
            const inScreen = target.mapToItem(toScreen, 0, 0, target.width, target.height)
            const end = Qt.rect(restingPlace.x + inScreen.x, restingPlace.y + inScreen.y, inScreen.width, inScreen.height)
            target.opacity = 0
            motion.stop()
            // Whatever waited for a flight cut short appears at once.
            reveal.complete()
            motion.source = source
            motion.target = target
            const waiting = waitingIn(toScreen, [])
            for (const item of waiting)
                item.opacity = 0
            reveal.targets = waiting
            xMotion.from = start.x; xMotion.to = end.x
            yMotion.from = start.y; yMotion.to = end.y
            widthMotion.from = start.width; widthMotion.to = end.width
            heightMotion.from = start.height; heightMotion.to = end.height
            xMotion.duration = yMotion.duration = widthMotion.duration = heightMotion.duration = duration
            flight.lastEnd = end
            flight.visible = true
            flight.flights += 1
            motion.start()
        })
    }

    ParallelAnimation {
        id: motion

        property Item source
        property Item target

        NumberAnimation { id: xMotion; target: flight; property: "x"; easing.type: Easing.InOutCubic }
        NumberAnimation { id: yMotion; target: flight; property: "y"; easing.type: Easing.InOutCubic }
        NumberAnimation { id: widthMotion; target: flight; property: "width"; easing.type: Easing.InOutCubic }
        NumberAnimation { id: heightMotion; target: flight; property: "height"; easing.type: Easing.InOutCubic }

        onStopped: {
            if (motion.source)
                motion.source.opacity = 1
            if (motion.target)
                motion.target.opacity = 1
            flight.visible = false
            reveal.start()
        }
    }

    NumberAnimation {
        id: reveal

        property: "opacity"
        to: 1
        duration: 180
        easing.type: Easing.OutCubic
    }
}
