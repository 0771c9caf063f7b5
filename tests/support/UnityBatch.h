#pragma once

#include "support/TestEntry.h"

#include <QMetaType>

// Read by a batch of tests (zt4_test_unity_batches) after their headers and before their
// sources. Each source sits in a namespace of its own, ZT4_TEST_UNITY_SPACE; a meta-type
// is declared at the global scope, so its declaration names the type by an alias, steps
// out of that namespace and back in. Used inside a test's own namespace, it fails to compile.
#undef Q_DECLARE_METATYPE
#define Q_DECLARE_METATYPE(TYPE) \
    using ZT4_TEST_JOIN(zt4UnityMetaType, __LINE__) = TYPE; \
    } \
    ZT4_TEST_UNITY_METATYPE(ZT4_TEST_UNITY_SPACE::ZT4_TEST_JOIN(zt4UnityMetaType, __LINE__)) \
    namespace ZT4_TEST_UNITY_SPACE {
#define ZT4_TEST_UNITY_METATYPE(TYPE) Q_DECLARE_METATYPE_IMPL(TYPE)
