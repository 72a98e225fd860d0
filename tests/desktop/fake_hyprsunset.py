#!/usr/bin/env python3
"""hyprsunset's socket as hyprsunset serves it, which Debian 12 does not
have: each message read is answered, "temperature" with the kelvin given,
"gamma" with the gamma in percent as hyprsunset writes it; "silent" answers
nothing. Usage: fake_hyprsunset.py SOCKET KELVIN GAMMA|silent"""
import socket
import sys

path, kelvin, gamma = sys.argv[1:4]
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(4)
held = []
while True:
    client, _ = server.accept()
    if gamma == "silent":
        held.append(client)
        continue
    while True:
        request = client.recv(1024)
        if not request:
            break
        answer = kelvin if request.startswith(b"temperature") else f"{float(gamma):f}"
        client.sendall(answer.encode())
    client.close()
