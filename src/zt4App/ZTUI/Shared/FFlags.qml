pragma Singleton
import QtQuick

QtObject {
    id: _fflags

    property bool partialReturnOrder: true
}
