#pragma once

class QApplication;

namespace AppStart {
// Identity set before the instance lock is taken (the data folder derives from it).
void setIdentity(QApplication &app);
// Version set only once the lock is held.
void setVersion(QApplication &app);
// The interface's family, registered and made the default, so that plain texts use it
// as the controls do.
void useInterfaceFont(QApplication &app);
// Platforms without a permission API simply go on.
void requestBluetoothPermission();
} // namespace AppStart
