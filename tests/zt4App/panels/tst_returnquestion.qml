import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "Screenshots.js" as Screenshots

// The question a return asks out of touch, as the core's request reaches the window: a yes/no
// question, "Отмена" declines and nothing is returned.
Item {
    id: _root

    width: 1280
    height: 800

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    Zt4TestCase {
        id: _case

        name: "ReturnQuestion"
        when: windowShown

        readonly property string title: "Нет связи с другими терминалами"
        readonly property string body: "Другие терминалы и офис не отвечают уже 4 мин. Заказ мог измениться или быть "
                                        + "возвращён на другом терминале. Проверьте заказ перед возвратом. "
                                        + "Провести возврат?"

        function test_askedAndDeclined() {
            let answered = []
            const dialog = Utils.showQuestion(_root, title, body, function (yes) { answered.push(yes) })
            tryCompare(dialog, "opened", true)
            compare(dialog.text, title)
            compare(findChild(dialog.contentItem, "statusdialog.body").text, body)
            Screenshots.grabBoth(_case, _root, "ReturnQuestion", Theme)
            dialog.reject()
            compare(answered, [false])
        }
    }
}
