#include "model/file_names.h"

namespace velomir {

std::string FileNameOf(uint16_t fileId) {
  switch (fileId) {
    case 0x0002: return "EF_ICC.bin";
    case 0x0005: return "EF_IC.bin";
    case 0x0501: return "EF_Application_Identification.bin";
    case 0x0502: return "EF_Events_Data.bin";
    case 0x0503: return "EF_Faults_Data.bin";
    case 0x0504: return "EF_Driver_Activity_Data.bin";
    case 0x0505: return "EF_Vehicle_Used.bin";
    case 0x0506: return "EF_Places.bin";
    case 0x0507: return "EF_Current_Usage.bin";
    case 0x0508: return "EF_Control_Activity_Data.bin";
    case 0x0509: return "EF_WorkShop_Card_Download.bin";
    case 0x050A: return "EF_Calibration.bin";
    case 0x050B: return "EF_Sensor_Installation_Data.bin";
    case 0x050C: return "EF_Controller_Activity_Data.bin";
    case 0x050D: return "EF_Company_Activity_Date.bin";
    case 0x050E: return "EF_Driver_Card_Download.bin";
    case 0x0520: return "EF_Identification.bin";
    case 0x0521: return "EF_Driving_Licence_Info.bin";
    case 0x0522: return "EF_Specific_Conditions.bin";
    case 0xC100: return "EF_Card_Certificate.bin";
    case 0xC108: return "EF_CA_Certificate.bin";
    default: return "0";
  }
}

}  // namespace velomir
