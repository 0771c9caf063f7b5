import QtQuick
import zt4App

// A table of the log database: the local database's viewer under its own name.
DBTableDataWidget {
}
