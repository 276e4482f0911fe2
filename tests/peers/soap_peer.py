#!/usr/bin/python3
"""SOAP 1.1 peer of the tests: the workflow service on python3-spyne, on 127.0.0.1 at a port the
system picks, document/literal under the namespace given on the command line.

It prints "PORT <n>" once it listens and runs until its standard input closes, so it never
outlives the test that started it. Every request is appended to requests.jsonl in the spool
folder (its SOAPAction header and its body). Its answers are those of the demo workflow data;
a test changes them by writing answers.json in the spool folder, read at every call:
  {"<operation>": <value>}       the result to give (null: no result element at all)
  {"fault": ["<operation>"]}     answer with a SOAP Fault
  {"delay": {"<operation>": s}}  wait s seconds before answering
  {"status500": ["<operation>"]} give the answer with HTTP status 500 (a broken service's way)
With --tls CERT KEY it serves HTTPS; --port asks for a fixed port (the demo's, by hand).
"""
import argparse
import io
import json
import logging
import os
import socketserver
import ssl
import sys
import threading
import time
from wsgiref.simple_server import WSGIRequestHandler, WSGIServer, make_server

from spyne import Application, Array, Boolean, Double, Fault, Integer, ServiceBase, Unicode, rpc
from spyne.model.primitive import AnyXml
from spyne.protocol.soap import Soap11
from spyne.server.wsgi import WsgiApplication

SPOOL = None

# The demo workflow: flow 1 starts new designations in process 10; an existing task (1001) sits
# in process 20, with two destinations and the close ("A").
DEFAULTS = {
    "genNumeroDocumento": True,
    "genDocumento": True,
    "existsDocumento": False,
    "newTarea": True,
    "setTransicion": True,
    "validarFuncion": True,
    "getSiguientesProcesosTarea": "20|x|1|Revisión de jefatura,30|x|2|Aprobación",
    "CalcularDatos": "",
    "getValidacionesQuivera": "",
    "validarFuncionString": True,
    "getMisTareasPendientes": "",
    "getMisSolicitudesPendientes": "",
    "getValidacionesProceso": "",
}


def answers():
    try:
        with open(os.path.join(SPOOL, "answers.json"), encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError:
        return {}


def answer(operation):
    given = answers()
    time.sleep(given.get("delay", {}).get(operation, 0))
    if operation in given.get("fault", []):
        raise Fault(faultcode="Server", faultstring="Fallo de prueba en " + operation)
    return given.get(operation, DEFAULTS.get(operation))


class Service(ServiceBase):
    @rpc(Integer, _returns=Boolean)
    def genNumeroDocumento(ctx, CasCont):
        return answer("genNumeroDocumento")

    @rpc(Integer, Integer, _returns=Boolean)
    def genDocumento(ctx, CodFluj, CodProc):
        return answer("genDocumento")

    @rpc(Integer, Integer, Double, Double)
    def generarDocumento(ctx, CasCont, CodEmpr, CodEmplLogin, CodEmplSolicitante):
        answer("generarDocumento")

    @rpc(Integer, _returns=Boolean)
    def existsDocumento(ctx, CasCont):
        return answer("existsDocumento")

    @rpc(Unicode, Integer, Double, Unicode)
    def firmarDocumentoXML(ctx, rutaEPF, CasCont, CodEmplLogin, SegundaClave):
        answer("firmarDocumentoXML")

    @rpc(Integer, Double, Unicode)
    def firmarDocumento(ctx, CasCont, CodEmplLogin, SegundaClave):
        answer("firmarDocumento")

    @rpc(Integer, Double)
    def newDocumento(ctx, CasCont, CodEmplLogin):
        answer("newDocumento")

    @rpc(Integer, Double, Integer, Integer, Integer, Unicode, Integer, Double, Unicode, _returns=Boolean)
    def newTarea(ctx, CasCont, CodEmplTransicion, CodFluj, CodProd, CodEsta, Observaciones, CodEmpr, CodEmpl,
                 NroCont):
        return answer("newTarea")

    @rpc(Integer, Double, Integer, Integer, Unicode, _returns=Boolean)
    def setTransicion(ctx, CasCont, CodEmplTransicion, CodProd, CodEsta, Observaciones):
        return answer("setTransicion")

    @rpc(Integer, Array(AnyXml, type_name="ArrayOfAnyType"), _returns=Boolean)
    def validarFuncion(ctx, CodigoFuncion, ParametrosEntrada):
        return answer("validarFuncion")

    @rpc(Double, Integer, _returns=AnyXml)
    def getMisTareasPendientes(ctx, CodEmplTransicion, pCodFluj):
        return answer("getMisTareasPendientes") or None

    @rpc(Double, Integer, _returns=AnyXml)
    def getMisSolicitudesPendientes(ctx, CodEmplTransicion, pCodFluj):
        return answer("getMisSolicitudesPendientes") or None

    @rpc(Integer, Integer, Unicode, _returns=AnyXml)
    def getValidacionesProceso(ctx, CodFluj, CodProc, pEvento):
        return answer("getValidacionesProceso") or None

    @rpc(Integer, Double, Integer, Integer, Integer, _returns=Unicode)
    def getSiguientesProcesosTarea(ctx, CodEmpr, CodEmplUsuario, CasCont, CodFluj, CodProc):
        return answer("getSiguientesProcesosTarea")

    @rpc(Integer, Array(AnyXml, type_name="ArrayOfAnyType"), _returns=Unicode)
    def CalcularDatos(ctx, CodigoCalculo, ParametrosEntrada):
        return answer("CalcularDatos")

    @rpc(Integer, Integer, Unicode, _returns=Unicode)
    def getValidacionesQuivera(ctx, CodFluj, CodProc, pEvento):
        return answer("getValidacionesQuivera")

    @rpc(Double, Integer, Array(Unicode, type_name="ArrayOfString"), _returns=Boolean)
    def validarFuncionString(ctx, CodEmplTransicion, CodigoFuncion, ParametrosEntrada):
        return answer("validarFuncionString")


class Recorder:
    """Keeps every request's action and body before spyne reads it."""

    def __init__(self, application):
        self.application = application
        self.lock = threading.Lock()

    def __call__(self, environ, start_response):
        length = int(environ.get("CONTENT_LENGTH") or 0)
        body = environ["wsgi.input"].read(length) if length else b""
        with self.lock, open(os.path.join(SPOOL, "requests.jsonl"), "a", encoding="utf-8") as log:
            log.write(json.dumps({"action": environ.get("HTTP_SOAPACTION"), "method": environ["REQUEST_METHOD"],
                                  "body": body.decode("utf-8", "replace")}) + "\n")
        environ["wsgi.input"] = io.BytesIO(body)
        action = (environ.get("HTTP_SOAPACTION") or "").strip('"')
        broken = any(action.endswith("/" + operation) for operation in answers().get("status500", []))

        def respond(status, headers, exc_info=None):
            return start_response("500 Internal Server Error" if broken else status, headers, exc_info)

        return self.application(environ, respond)


class QuietHandler(WSGIRequestHandler):
    def log_message(self, *args):
        pass


class ThreadingServer(socketserver.ThreadingMixIn, WSGIServer):
    daemon_threads = True


def main():
    global SPOOL
    parser = argparse.ArgumentParser()
    parser.add_argument("--spool", required=True)
    parser.add_argument("--namespace", required=True)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--port", type=int, default=0)
    options = parser.parse_args()
    SPOOL = options.spool
    # A fault the test asked for is no news on the test's output.
    logging.getLogger("spyne").setLevel(logging.CRITICAL)
    application = Application([Service], tns=options.namespace, name="ServiceSoap",
                              in_protocol=Soap11(validator="lxml"), out_protocol=Soap11())
    server = make_server("127.0.0.1", options.port, Recorder(WsgiApplication(application)), server_class=ThreadingServer,
                         handler_class=QuietHandler)
    if options.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(options.tls[0], options.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
