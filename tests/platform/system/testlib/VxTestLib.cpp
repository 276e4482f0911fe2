// The smallest loadable library: one export with a known answer for the library-loader tests.
extern "C" __attribute__((visibility("default"))) int vxTestAnswer()
{
    return 42;
}
