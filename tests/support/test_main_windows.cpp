// Test entry point of the Windows build. There is no toolkit to start; what
// matters is that a test program which crashes during an unattended run ends
// with a failing exit code instead of waiting on an error dialog.

#include <gtest/gtest.h>

#include <windows.h>

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
