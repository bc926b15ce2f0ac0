import QtQuick
import Velmora

// A plan on the current-plan page: name, benefits with their marks, price per period and the
// validity of the viewer's plan.
Rectangle {
    id: root

    required property var plan
    property string validity

    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: "#FF1F1F1F"

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 12

        MyText {
            objectName: "panelName"
            width: parent.width
            text: root.plan.name !== undefined ? root.plan.name : ""
            color: "white"
            fontweight: Font.Bold
            fontsize: 20
            maxline: 3
            overflow: Text.ElideRight
        }
        Rectangle { width: parent.width; height: 0.5; color: Theme.grey }
        Column {
            id: benefitColumn
            width: parent.width
            spacing: 8
            visible: benefitRepeater.count > 0
            Repeater {
                id: benefitRepeater
                model: root.plan.benefits !== undefined ? root.plan.benefits : []
                Item {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "panelBenefit" + index
                    width: benefitColumn.width
                    height: Math.max(keyText.implicitHeight, 15)
                    MyText {
                        id: keyText
                        anchors { left: parent.left; right: icon.left; rightMargin: 10 }
                        text: row.modelData.key
                        color: "white"
                        fontsize: 13
                        maxline: 10
                        overflow: Text.ElideRight
                    }
                    MyImage {
                        id: icon
                        objectName: "panelBenefitIcon"
                        property string kind: row.modelData.icon
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        width: 15
                        height: 15
                        name: kind === "tick" ? "tick_mark.png" : kind === "cross" ? "cross_mark.png" : "ic_devices.png"
                        color: kind === "tick" ? Theme.accent : kind === "cross" ? "red" : "white"
                        fit: "contain"
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 0.5; color: Theme.grey }
        Row {
            objectName: "panelPriceRow"
            anchors.left: parent.left  // the start edge, mirrored with the layout
            // A gap of its own: the period's leading space sits on the far side of a mirrored row.
            spacing: 4
            MyText {
                objectName: "panelPrice"
                anchors.baseline: period.baseline
                text: root.plan.price !== undefined ? root.plan.price : "-"
                color: Theme.accent
                fontweight: Font.Bold
                fontsize: 22
            }
            MyText {
                id: period
                objectName: "panelPeriod"
                text: root.plan.period !== undefined ? root.plan.period.trim() : ""
                color: "white"
                fontsize: 14
            }
        }
        MyText {
            objectName: "panelValidity"
            width: parent.width
            text: root.validity
            color: Theme.accent
            fontsize: 12
        }
    }
}
