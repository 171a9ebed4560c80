#!/usr/bin/env python3
"""TLS in front of loopback test servers that cannot speak it themselves (the Windows test
programs under Wine have no TLS library to link).

A test server connects to the control port and sends its own port and a line end; the relay
answers with a new TLS port and a line end. Every TLS connection to that port is carried, as plain
bytes, to a new connection to the server's port, for as long as the control connection stays open.
What the server does to its side reaches the TLS client as the same event: its bytes, its end of
the stream, its TCP reset.

Usage: tls_relay.py PORT_FILE   (the control port is written to PORT_FILE once the relay listens)
"""
import os
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import threading

HANDSHAKE_LIMIT_SECONDS = 5


def make_context(folder):
    """A server context with a self-signed certificate for 127.0.0.1, made now."""
    key, certificate = os.path.join(folder, "key.pem"), os.path.join(folder, "certificate.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", certificate,
                    "-days", "7", "-subj", "/CN=127.0.0.1"], check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    return context


def listen():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    return listener


def reset(connection):
    """Closes with a TCP reset, as the server did."""
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    connection.close()


def server_to_client(server, client):
    while True:
        try:
            data = server.recv(65536)
        except ConnectionResetError:
            reset(client)
            return
        if not data:
            try:
                client.shutdown(socket.SHUT_WR)
            except OSError:
                pass
            client.close()
            return
        try:
            client.sendall(data)
        except (OSError, ssl.SSLError):
            reset(server)
            return


def client_to_server(client, server):
    while True:
        try:
            data = client.recv(65536)
        except (OSError, ssl.SSLError):
            data = b""
        if not data:
            try:
                server.shutdown(socket.SHUT_WR)
            except OSError:
                pass
            return
        try:
            server.sendall(data)
        except OSError:
            return


def carry(raw, context, server_port):
    raw.settimeout(HANDSHAKE_LIMIT_SECONDS)
    try:
        client = context.wrap_socket(raw, server_side=True)
    except (OSError, ssl.SSLError):
        raw.close()
        return
    client.settimeout(None)
    try:
        server = socket.create_connection(("127.0.0.1", server_port))
    except OSError:
        reset(client)
        return
    threading.Thread(target=client_to_server, args=(client, server), daemon=True).start()
    server_to_client(server, client)
    server.close()


def front(control, context):
    """One TLS port for the server that asked through `control`, open while `control` is."""
    with control:
        request = b""
        while not request.endswith(b"\n") and len(request) < 16:
            data = control.recv(16)
            if not data:
                return
            request += data
        server_port = int(request.strip())
        listener = listen()
        control.sendall(b"%d\n" % listener.getsockname()[1])

        def accept():
            while True:
                try:
                    raw, _ = listener.accept()
                except OSError:
                    return
                threading.Thread(target=carry, args=(raw, context, server_port), daemon=True).start()

        threading.Thread(target=accept, daemon=True).start()
        while control.recv(16):
            pass
        listener.shutdown(socket.SHUT_RDWR)
        listener.close()


def main():
    with tempfile.TemporaryDirectory() as folder:
        context = make_context(folder)
    controls = listen()
    port_file = sys.argv[1]
    with open(port_file + ".new", "w") as out:
        out.write("%d\n" % controls.getsockname()[1])
    os.replace(port_file + ".new", port_file)
    while True:
        control, _ = controls.accept()
        threading.Thread(target=front, args=(control, context), daemon=True).start()


if __name__ == "__main__":
    main()
