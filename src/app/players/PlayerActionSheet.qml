import QtQuick
import Velmora

// The player's action sheets: a group of rows and, apart below, an optional cancel row. A row
// closes the sheet with its result; Escape or the cancel row close it without one. The arrow
// keys move between the rows, Enter or Space choose.
FocusScope {
    id: sheet

    // [{text, result, current, check}]: `current` rows show in full black, the others at 50 %;
    // `check` puts a check mark before the text.
    property var rows: []
    property string cancelLabel: ""
    property bool checkColumn: false
    // The row that takes the keyboard focus first.
    property int focusIndex: 0

    implicitHeight: column.implicitHeight + 24
    focus: true

    function choose(result) { Navigator.popRouteOf(sheet, result) }
    function cancel() { Navigator.popRouteOf(sheet) }

    Column {
        id: column
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, 420)
        spacing: 8

        Rectangle {
            width: parent.width
            height: rowsColumn.implicitHeight
            radius: 14
            color: Qt.rgba(0.96, 0.96, 0.97, 0.96)
            visible: sheet.rows.length > 0
            Column {
                id: rowsColumn
                width: parent.width
                Repeater {
                    model: sheet.rows
                    delegate: SheetRow {
                        required property var modelData
                        required property int index
                        objectName: "sheetRow_" + modelData.text
                        width: rowsColumn.width
                        text: modelData.text
                        textColor: modelData.current ? "black" : Qt.rgba(0, 0, 0, 0.5)
                        checked: !!modelData.check
                        checkColumn: sheet.checkColumn
                        divider: index > 0
                        focus: index === sheet.focusIndex
                        onActivated: sheet.choose(modelData.result)
                    }
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 56
            radius: 14
            color: Qt.rgba(0.96, 0.96, 0.97, 0.96)
            visible: sheet.cancelLabel !== ""
            SheetRow {
                objectName: "sheetCancel"
                width: parent.width
                text: sheet.cancelLabel
                textColor: "#FFFF3B30"
                focus: sheet.rows.length === 0
                onActivated: sheet.cancel()
            }
        }
    }

    component SheetRow: FocusScope {
        id: row
        property string text
        property color textColor: "black"
        property bool checked: false
        property bool checkColumn: false
    // The row that takes the keyboard focus first.
    property int focusIndex: 0
        property bool divider: false
        signal activated()

        height: 56
        activeFocusOnTab: true

        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: 12
            color: row.activeFocus ? Qt.rgba(0, 0, 0, 0.10) : hover.containsMouse ? Qt.rgba(0, 0, 0, 0.05) : "transparent"
        }
        Rectangle {
            visible: row.divider
            anchors.top: parent.top
            width: parent.width
            height: 1
            color: Qt.rgba(0, 0, 0, 0.12)
        }
        Row {
            anchors.centerIn: parent
            spacing: 10
            CheckMark {
                visible: row.checkColumn
                opacity: row.checked ? 1 : 0
                anchors.verticalCenter: parent.verticalCenter
            }
            MyText {
                anchors.verticalCenter: parent.verticalCenter
                text: row.text
                color: row.textColor
                fontsize: 15
                fontweight: Font.DemiBold
                maxline: 1
            }
            // Keeps the text centred when a check column is drawn.
            Item { visible: row.checkColumn; width: 20; height: 1 }
        }
        MouseArea {
            id: hover
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: row.activated()
        }
        Keys.onReturnPressed: row.activated()
        Keys.onEnterPressed: row.activated()
        Keys.onSpacePressed: row.activated()
        Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus()
        Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus()
    }

    component CheckMark: Item {
        width: 20
        height: 20
        Rectangle {
            x: 3; y: 10; width: 7; height: 2.5; radius: 1
            rotation: 45
            transformOrigin: Item.Right
            color: Theme.accent
        }
        Rectangle {
            x: 8; y: 12.5; width: 12; height: 2.5; radius: 1
            rotation: -50
            transformOrigin: Item.Left
            color: Theme.accent
        }
    }
}
