#pragma once

#include "toolkit/biometric_source.h"
#include "toolkit/toolkit_export.h"

class TOOLKIT_EXPORT Biometrics {
public:
    // The platform's source unless a test set one: on Linux the fingerprint
    // daemon on the system bus, which answers "no" while no daemon answers;
    // elsewhere NullBiometrics.
    static BiometricSource* source();

    // Test seam: not owned; nullptr returns to the platform's source.
    static void setSourceForTesting(BiometricSource* source);
};
