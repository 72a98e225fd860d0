#!/usr/bin/env python3
"""hyprsunset's socket as hyprsunset serves it, which no Debian release
has: one query a connection, answered and closed, "temperature" with the
kelvin given, "gamma" with the gamma in percent as hyprsunset writes it;
"gamma N" sets it and "identity ..." is taken, each answered "ok", as
0.3.3 answers them. Every request is written, a line each, to SOCKET.log.
What hyprsunset cannot be made to do, on request: "silent" answers
nothing; "pieces" sends each answer in two parts, 50 ms apart; "full"
takes one connection and never accepts again, so its listen queue fills.
Usage: fake_hyprsunset.py SOCKET KELVIN GAMMA [silent|pieces|full]"""
import socket
import sys
import time

path, kelvin, gamma = sys.argv[1:4]
mode = sys.argv[4] if len(sys.argv) > 4 else "plain"
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(0 if mode == "full" else 4)
held = []
if mode == "full":
    queued = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    queued.connect(path)
    time.sleep(600)
while True:
    client, _ = server.accept()
    if mode == "silent":
        held.append(client)
        continue
    request = client.recv(1024)
    with open(path + ".log", "a") as log:
        print(request.decode(), file=log)
    words = request.split()
    if words[:1] == [b"identity"] or (words[:1] == [b"gamma"] and len(words) > 1):
        if words[0] == b"gamma":
            gamma = words[1].decode()
        client.sendall(b"ok")
        client.close()
        continue
    answer = (kelvin if request.startswith(b"temperature") else f"{float(gamma):f}").encode()
    if mode == "pieces":
        client.sendall(answer[:1])
        time.sleep(0.05)
        answer = answer[1:]
    client.sendall(answer)
    client.close()
