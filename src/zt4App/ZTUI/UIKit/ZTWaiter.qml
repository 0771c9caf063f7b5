import QtQuick
import zt4App

Canvas {
    id: _waiter

    property real angle: 0
    property color firstArcColor: Theme.colorBrandDark
    property color secondArcColor: Theme.colorBrand
    property color thirdArcColor: Theme.colorBrandLight

    width: 120
    height: 120
    onAngleChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        ctx.fillStyle = "transparent"
        ctx.fillRect(0, 0, width, height)
        const cx = 0.5 * width
        const cy = 0.5 * height
        const lw = 0.04 * height
        const a = angle * Math.PI / 180
        ctx.lineWidth = lw
        ctx.lineCap = "square"
        const arcs = [[firstArcColor, (height - lw) / 2, a],
                      [secondArcColor, (height - lw) / 2 - 0.09 * height, 2 * a],
                      [thirdArcColor, (height - lw) / 2 - 0.19 * height, 3 * a]]
        for (const arc of arcs) {
            ctx.beginPath()
            ctx.strokeStyle = arc[0]
            ctx.arc(cx, cy, arc[1], arc[2], 4.71 + arc[2], false)
            ctx.stroke()
        }
    }

    NumberAnimation on angle {
        from: 0
        to: 360
        duration: 1500
        loops: Animation.Infinite
        running: _waiter.visible
    }
}
