// Logic reaches the system through the interfaces of src/platform; this header is for
// src/platform/linux, src/ui and src/app only.
#error "<semaphore.h> in a logic library: put the system call into src/platform/linux behind an interface"
