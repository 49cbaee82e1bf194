/*
 * True only for a QApplication; a plain QCoreApplication fails the cast.
 */
#include "Platform/UI/WidgetApplication.h"

#include <QApplication>

namespace vg {

bool haveWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace vg
