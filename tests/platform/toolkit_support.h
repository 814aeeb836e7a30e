#pragma once
// Helpers of the Qt backend's toolkit tests: the shared fixture on a Qt
// surface.

#include "platform/qt/qt_toolkit.h"
#include "toolkit_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

namespace paperlet::test {

// The Qt backend's surface of the shared fixture, with its widgets found by
// their object names.
class ToolkitTest : public ToolkitFixture<qt::QtToolkit> {
protected:
    QWidget* widget(const char* name) const { return tk.surface()->findChild<QWidget*>(QString::fromUtf8(name)); }
};

}  // namespace paperlet::test
