// libFuzzer target for the parameter-file reader: whatever the file holds, the read returns,
// leaves no storage behind, and the engine ends up with an initialised parameter object.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "sv_engine.h"
#include "sv_state.h"

namespace {

std::string g_path;

void Require(bool bHolds, const char* pcWhat)
{
    if (!bHolds) {
        std::fprintf(stderr, "param_file_fuzz: %s\n", pcWhat);
        std::abort();
    }
}

void WriteInput(const uint8_t* pu8Data, size_t size)
{
    std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pu8Data), static_cast<std::streamsize>(size));
    Require(out.good(), "the input could not be written");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The engine's progress lines would only slow the run down.
    std::cout.setstate(std::ios::failbit);
    g_path = (std::filesystem::temp_directory_path() /
              ("param_file_fuzz_" + std::to_string(std::random_device()()) + ".xml"))
                 .string();
    std::atexit([] { std::remove(g_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pu8Data, size_t size)
{
    WriteInput(pu8Data, size);

    InnerSV_SvmParamClass param;
    const bool bReadPattern = true;
    const int32_t s32Ret = param.InnerSV_s32ReadFromXml(g_path, &bReadPattern);
    Require(param.pReadStorage == nullptr && param.pWriteStorage == nullptr, "a storage pointer is left set");
    Require(param.bInitialized == (s32Ret == 0), "initialised does not match the result");

    Require(SV_s32InitParam(g_path) == 0, "SV_s32InitParam failed");
    Require(g_pSvmParam != nullptr && g_pSvmParam->bInitialized, "the engine's object is not initialised");
    Require(g_pSvmParam->pReadStorage == nullptr && g_pSvmParam->pWriteStorage == nullptr,
            "the engine's object keeps a storage pointer");
    SV_s32DeinitParam();
    return 0;
}
