// A loadable library that is not the window module: it lacks the entry the
// program looks for (window_module_test puts it in the module's place).
extern "C" int OrvikalSomethingElse()
{
    return 0;
}
