// A library with FILLER_SIZE bytes of initial-exec TLS: the loader must find them room in its static reserve as
// it loads the library, or refuse it.
namespace {

[[gnu::tls_model("initial-exec")]] thread_local char block[FILLER_SIZE];

} // namespace

extern "C" char* fillerBlock() {
   return block;
}
