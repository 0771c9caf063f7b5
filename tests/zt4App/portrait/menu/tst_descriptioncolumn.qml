import QtQuick
import QtTest
import Zt4Test
import zt4App
import "../../delegates/Shots.js" as Shots

// The receipt item card's folding description section.
Item {
    id: _root

    width: 375
    height: 812

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    Component {
        id: _section

        DescriptionItemColumn {
            width: 359
        }
    }

    Zt4TestCase {
        id: _case

        name: "DescriptionColumn"
        when: windowShown

        function child(item, name) {
            return findChild(item, name)
        }

        function texts(item) {
            const found = []
            const walk = node => {
                if (node.visible === false)
                    return
                if (node.text !== undefined && typeof node.text === "string" && node.text !== "")
                    found.push(node.text)
                for (let i = 0; i < node.children.length; ++i)
                    walk(node.children[i])
            }
            walk(item)
            return found
        }

        function open(section) {
            waitForRendering(section)
            mouseClick(child(section, "descriptionitemcolumn.toggle"))
            const content = child(section, "descriptionitemcolumn.content")
            tryCompare(section, "height", content.height + 36, 30000)
            return content
        }

        function test_opened_data() {
            return [
                { tag: "description only", values: { description: "Сочный борщ" },
                  shows: ["Сочный борщ", "0,00", "ккал", "0,00", "белки", "0,00", "жиры", "0,00", "углеводы"],
                  composition: false, allergens: false },
                { tag: "nutrition with two decimals", values: { kilocalories: 12.5, protein: 3, fat: 0.125, carbohydrate: 40.456 },
                  shows: ["12,50", "ккал", "3,00", "белки", "0,13", "жиры", "40,46", "углеводы"],
                  composition: false, allergens: false },
                { tag: "composition with commas is one value", values: { composition: "свёкла, капуста, морковь" },
                  shows: ["0,00", "ккал", "0,00", "белки", "0,00", "жиры", "0,00", "углеводы",
                          "Состав: ", "свёкла, капуста, морковь"], composition: true, allergens: false },
                { tag: "everything", values: { description: "Борщ", composition: "свёкла", allergens: "сельдерей", kilocalories: 250 },
                  shows: ["Борщ", "250,00", "ккал", "0,00", "белки", "0,00", "жиры", "0,00", "углеводы",
                          "Состав: ", "свёкла", "Аллергены: ", "сельдерей"], composition: true, allergens: true },
            ]
        }

        function test_opened(data) {
            const section = createTemporaryObject(_section, _root, data.values)
            compare(section.isCurrentItem, false)
            compare(section.height, 36)
            compare(section.clip, true)
            open(section)
            compare(section.isCurrentItem, true)
            const content = child(section, "descriptionitemcolumn.content")
            compare(texts(content), data.shows)
            compare(child(section, "descriptionitemcolumn.composition").visible, data.composition)
            compare(child(section, "descriptionitemcolumn.allergens").visible, data.allergens)
            compare(child(section, "descriptionitemcolumn.nutrition").height, 52)
            compare(child(section, "descriptionitemcolumn.description").visible, !!data.values.description)
        }

        function test_foldsBack() {
            const longText = "Наваристый борщ на говяжьем бульоне со свёклой, капустой, картофелем и морковью, "
                       + "со сметаной и зеленью, подаётся с пампушками и чесноком."
            const section = createTemporaryObject(_section, _root, { description: longText, composition: "свёкла, капуста",
                                                                     allergens: "сельдерей" })
            const arrow = child(section, "descriptionitemcolumn.arrow")
            compare(arrow.rotation, 0)
            compare(arrow.source.toString(), "qrc:/icons/arrow-down-blue.svg")
            const content = open(section)
            tryCompare(arrow, "rotation", 180, 30000)
            const description = child(section, "descriptionitemcolumn.description")
            verify(description.lineCount > 1)
            verify(section.height > 36 + description.height)
            Shots.grabBothThemes(_case, Theme, section, "DescriptionItemColumn-open")
            // A tap left of the arrow zone does nothing.
            mouseClick(section, 20, 18)
            compare(section.isCurrentItem, true)
            mouseClick(child(section, "descriptionitemcolumn.toggle"))
            compare(section.isCurrentItem, false)
            // The height goes back with its animation, not at once.
            verify(section.height > 36)
            tryCompare(section, "height", 36, 30000)
            tryCompare(arrow, "rotation", 0, 30000)
            // The content keeps its height; the section clips it.
            verify(content.height > 36)
            Shots.grabBothThemes(_case, Theme, section, "DescriptionItemColumn-closed")
        }
    }
}
