#pragma once

// A site with one camera server and two decoders: a 4-channel one with an
// output layout and a loop on channel 1, and an 8-channel one without
// layout support.
inline const char* kDecoderSite =
    "[Site]\r\n"
    "ConnectTime=300\r\n"
    "LinkTime=20\r\n"
    "[Server1]\r\n"
    "Name=Gate\r\n"
    "Address=10.1.0.5\r\n"
    "Port=5050\r\n"
    "User=admin\r\n"
    "Password=secret\r\n"
    "Channels=2\r\n"
    "ChannelNames=Door|Yard\r\n"
    "[Decoder1]\r\n"
    "Name=WallA\r\n"
    "Address=10.1.0.50\r\n"
    "Port=3000\r\n"
    "User=admin\r\n"
    "Password=dec\r\n"
    "Mac=00-1A-2B-3C-4D-5E\r\n"
    "Gateway=10.1.0.1\r\n"
    "Channels=4\r\n"
    "Outputs=1\r\n"
    "DeviceText=DEC-4\r\n"
    "LoopChannels=1\r\n"
    "[Decoder2]\r\n"
    "Name=WallB\r\n"
    "Address=10.1.0.51\r\n"
    "Port=3000\r\n"
    "User=admin\r\n"
    "Password=dec\r\n"
    "Mac=00-1A-2B-3C-4D-5F\r\n"
    "Channels=8\r\n"
    "Outputs=2\r\n"
    "LayoutSupport=0\r\n";
