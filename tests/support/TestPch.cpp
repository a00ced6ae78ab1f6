// Gives the precompiled test header a target to be built in; the test programs reuse it.
