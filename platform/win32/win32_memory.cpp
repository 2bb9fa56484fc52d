// The executable carries no C runtime (it would need a DLL of its own), but the compiler emits
// calls to these four for copies and fills. String instructions keep them short and keep the
// compiler from turning them back into calls to themselves.
#include <cstddef>

extern "C" {

void* memcpy(void* destination, const void* source, size_t bytes) {
    void* to = destination;
    asm volatile("rep movsb" : "+D"(to), "+S"(source), "+c"(bytes) : : "memory");
    return destination;
}

void* memmove(void* destination, const void* source, size_t bytes) {
    const unsigned char* from = static_cast<const unsigned char*>(source);
    unsigned char* to = static_cast<unsigned char*>(destination);
    if (to <= from || to >= from + bytes) return memcpy(destination, source, bytes);
    // Overlapping with the destination above the source: copy from the end down.
    from += bytes - 1;
    to += bytes - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(to), "+S"(from), "+c"(bytes) : : "memory");
    return destination;
}

void* memset(void* destination, int value, size_t bytes) {
    void* to = destination;
    asm volatile("rep stosb" : "+D"(to), "+c"(bytes) : "a"(value) : "memory");
    return destination;
}

int memcmp(const void* left, const void* right, size_t bytes) {
    const unsigned char* a = static_cast<const unsigned char*>(left);
    const unsigned char* b = static_cast<const unsigned char*>(right);
    for (size_t i = 0; i < bytes; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}
}
