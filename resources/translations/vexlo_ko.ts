<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>LinkStatus</name>
    <message>
        <source>Connecting to the camera at %1…</source>
        <translation>%1 카메라에 연결하는 중…</translation>
    </message>
    <message>
        <source>Nothing at %1 takes the connection. Is the camera on, and on this network?</source>
        <translation>%1에서 연결을 받지 않습니다. 카메라가 켜져 있고 같은 네트워크에 있는지 확인하세요.</translation>
    </message>
    <message>
        <source>%1 takes the connection but sends nothing.</source>
        <translation>%1에 연결되었지만 아무것도 오지 않습니다.</translation>
    </message>
    <message>
        <source>The camera at %1 refused the user ID or password.</source>
        <translation>%1 카메라가 아이디 또는 비밀번호를 거부했습니다.</translation>
    </message>
    <message>
        <source>The camera at %1 sent the program elsewhere (to %2)</source>
        <translation>%1 카메라가 프로그램을 다른 곳(%2)으로 보냈습니다</translation>
    </message>
    <message>
        <source>%1 answered, but not with a camera picture. Is this the camera&apos;s address?</source>
        <translation>%1에서 응답했지만 카메라 영상이 아닙니다. 카메라 주소가 맞는지 확인하세요.</translation>
    </message>
    <message numerus="yes">
        <source>Picture from %1 lost %n s ago, reconnecting…</source>
        <translation>
            <numerusform>%1의 영상이 %n초 전에 끊겼습니다. 다시 연결하는 중…</numerusform>
        </translation>
    </message>
    <message>
        <source>Click here to enter them again.</source>
        <translation>여기를 눌러 다시 입력하세요.</translation>
    </message>
    <message>
        <source>The camera sends %1 × %2 pictures; set it to %3 × %4.</source>
        <translation>카메라가 %1 × %2 영상을 보냅니다. %3 × %4(으)로 설정하세요.</translation>
    </message>
</context>
<context>
    <name>MatchRecord</name>
    <message>
        <source>cannot create its folder</source>
        <translation>폴더를 만들 수 없습니다</translation>
    </message>
    <message>
        <source>cannot open its file</source>
        <translation>파일을 열 수 없습니다</translation>
    </message>
    <message>
        <source>cannot write to its file</source>
        <translation>파일에 쓸 수 없습니다</translation>
    </message>
</context>
<context>
    <name>WindowClass</name>
    <message>
        <source>I am the hue.
In the order red, orange, yellow, green, blue, indigo, violet.</source>
        <translation>나는 색상입니다.
빨주노초파남보 순서입니다.</translation>
    </message>
    <message>
        <source>I am the saturation.
It shows how deep the colour is.</source>
        <translation>나는 채도입니다.
색의 진한 상태를 나타냅니다.</translation>
    </message>
    <message>
        <source>I am the value.
It shows how bright the colour is.</source>
        <translation>나는 명도입니다.
색의 밝기를 나타냅니다.</translation>
    </message>
    <message>
        <source>Match record not saved: %1</source>
        <translation>경기 기록이 저장되지 않았습니다: %1</translation>
    </message>
</context>
</TS>
