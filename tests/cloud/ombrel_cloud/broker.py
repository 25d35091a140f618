"""Debian's mosquitto on a free loopback port with a TLS listener, plus one MQTT client of
the cloud's own for publishing pushes and answering requests."""

import ctypes
import os
import pwd
import queue
import random
import signal
import socket
import ssl
import subprocess
import threading
import time

import paho.mqtt.client as mqtt

_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


# mosquitto cannot be told to pick its own port, so the cloud picks one. Ports below
# the kernel's ephemeral range are not handed out by bind(0), which every other
# listener of every parallel instance uses, so they cannot be taken meanwhile.
_PORT_RANGE = (20000, 32000)


def free_port():
    while True:
        port = random.randrange(*_PORT_RANGE)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            return port


def _listening_inode(port):
    """The socket inode listening on 127.0.0.1:port, or None."""
    local = "0100007F:%04X" % port
    with open("/proc/net/tcp") as table:
        for line in table.readlines()[1:]:
            fields = line.split()
            if fields[1] == local and fields[3] == "0A":
                return fields[9]
    return None


def _owns_socket(pid, inode):
    target = "socket:[%s]" % inode
    fd_dir = "/proc/%d/fd" % pid
    try:
        return any(os.readlink(os.path.join(fd_dir, fd)) == target for fd in os.listdir(fd_dir))
    except OSError:
        return False


class Broker:
    def __init__(self, state_dir, pki_dir):
        self.state_dir = state_dir
        self.pki_dir = pki_dir
        self.port = free_port()
        self.process = None
        self.client = None
        self._subscriptions = {}
        self._lock = threading.Lock()
        self.conf = os.path.join(state_dir, "mosquitto.conf")
        # The parent-death signal fires when the *thread* that forked exits, and control
        # requests run on short-lived threads: mosquitto is always forked from this one.
        self._spawns = queue.Queue()
        threading.Thread(target=self._spawn_loop, name="broker-spawner", daemon=True).start()

    def _spawn_loop(self):
        while True:
            args, reply = self._spawns.get()
            try:
                reply.put(subprocess.Popen(args, preexec_fn=_die_with_parent, stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            except Exception as exc:
                reply.put(exc)

    def _spawn(self, args):
        reply = queue.Queue()
        self._spawns.put((args, reply))
        result = reply.get()
        if isinstance(result, Exception):
            raise result
        return result

    def _write_conf(self):
        pki = self.pki_dir
        with open(self.conf, "w") as f:
            # Started as root, mosquitto would switch to its own user and lose access to
            # the test certificates; keep the user that started the cloud.
            f.write("user %s\n" % pwd.getpwuid(os.getuid()).pw_name)
            f.write("per_listener_settings false\n"
                    "allow_anonymous true\n"
                    "persistence false\n"
                    "log_dest file %s\n"
                    "log_type error\nlog_type warning\nlog_type notice\n"
                    "listener %d 127.0.0.1\n"
                    "cafile %s\ncertfile %s\nkeyfile %s\n"
                    "tls_version tlsv1.2\n"
                    % (os.path.join(self.state_dir, "mosquitto.log"), self.port,
                       os.path.join(pki, "ca.pem"), os.path.join(pki, "server.pem"),
                       os.path.join(pki, "server.key")))

    def start(self):
        """Starts mosquitto and waits until it listens. The first start moves to another
        port when its port was taken; a restart keeps the port the clients know."""
        attempts = 1 if self.client is not None else 10
        for attempt in range(attempts):
            if attempt:
                self.port = free_port()
            if self._start_on_port():
                break
        else:
            raise RuntimeError("mosquitto did not listen on %d" % self.port)
        if self.client is None:
            self._connect_client()

    def _start_on_port(self):
        self._write_conf()
        self.process = self._spawn(["mosquitto", "-c", self.conf])
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False
            # Listening is not enough: the port must be mosquitto's own socket, not a
            # listener of another process that took it first.
            inode = _listening_inode(self.port)
            if inode is not None and _owns_socket(self.process.pid, inode):
                return True
            time.sleep(0.02)
        self.stop()
        return False

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    @property
    def running(self):
        return self.process is not None and self.process.poll() is None

    def shutdown(self):
        if self.client is not None:
            self.client.loop_stop()
            self.client.disconnect()
            self.client = None
        self.stop()

    def _connect_client(self):
        client = mqtt.Client(client_id="ombrel-test-cloud", clean_session=True)
        client.tls_set(ca_certs=os.path.join(self.pki_dir, "ca.pem"), cert_reqs=ssl.CERT_REQUIRED)
        client.reconnect_delay_set(min_delay=1, max_delay=2)
        client.on_connect = self._on_connect
        client.on_message = self._on_message
        connected = threading.Event()
        client.user_data_set(connected)
        client.connect("127.0.0.1", self.port, keepalive=30)
        client.loop_start()
        if not connected.wait(30):
            raise RuntimeError("test cloud could not connect to its broker")
        self.client = client

    def _on_connect(self, client, connected, flags, rc):
        with self._lock:
            topics = list(self._subscriptions)
        for topic in topics:
            client.subscribe(topic, qos=1)
        connected.set()

    def _on_message(self, client, userdata, message):
        with self._lock:
            handlers = [fn for pattern, fns in self._subscriptions.items()
                        if mqtt.topic_matches_sub(pattern, message.topic) for fn in fns]
        for fn in handlers:
            fn(message.topic, message.payload)

    def subscribe(self, pattern, fn):
        """Calls fn(topic, payload) for every message on topics matching pattern."""
        with self._lock:
            self._subscriptions.setdefault(pattern, []).append(fn)
        if self.client is not None:
            self.client.subscribe(pattern, qos=1)

    def publish(self, topic, payload, qos=1):
        if isinstance(payload, str):
            payload = payload.encode("utf-8")
        info = self.client.publish(topic, payload, qos=qos)
        info.wait_for_publish(5)
        return info.is_published()
