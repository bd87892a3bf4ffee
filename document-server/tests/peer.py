"""Clients that share no code with ours. Usage: peer.py <port> <test class>"""

import random
import re
import socket
import struct
import sys
import time
import unittest

import bson
import pymongo
from pymongo import errors

PORT = int(sys.argv.pop(1))


class Driver(unittest.TestCase):
    def setUp(self):
        client = pymongo.MongoClient("127.0.0.1", PORT)
        self.addCleanup(client.close)
        self.db = client[self._testMethodName]
        self.items = self.db.items
        self.items.insert_many({"_id": n, "odd": n % 2, "name": f"Clip {n}", "list": [1]} for n in range(250))

    def test_reading(self):
        items = self.items
        self.assertEqual([d["_id"] for d in items.find()], list(range(250)))
        self.assertEqual(items.count_documents({"odd": 1}, skip=100, limit=50), 25)
        self.assertEqual(items.count_documents({"odd": 2}), 0)
        self.assertEqual(items.count_documents({"absent": None, "list": [1]}), 250)
        self.assertEqual(items.count_documents({"name": {"$in": [re.compile("^clip 1.$", re.I), "Clip 2"]}}), 11)
        self.assertEqual(items.distinct("odd"), [0, 1])
        page = items.find({}, {"_id": 0, "name": 1}, sort=[("odd", 1), ("name", -1)], limit=2)
        self.assertEqual(list(page), [{"name": "Clip 98"}, {"name": "Clip 96"}])
        self.assertEqual(items.find_one(3, {"name": 0, "list": 0}), {"_id": 3, "odd": 1})

    def test_cursors(self):
        cursor = self.items.find({"odd": 0}, batch_size=2)
        next(cursor)
        self.items.delete_one({"_id": 4})
        self.items.update_one({"_id": 6}, {"$set": {"odd": 1}})
        self.assertEqual([next(cursor)["_id"], next(cursor)["_id"]], [2, 8])
        cursor_id = bson.Int64(cursor.cursor_id)
        cursor.close()
        with self.assertRaises(errors.CursorNotFound):
            self.db.command("getMore", cursor_id, collection="items")

    def test_writing(self):
        self.items.update_one({"_id": 1}, {"$set": {"a.date": 20240305140709251, "list.2": 3}})
        changed = self.items.find_one({"a.date": 20240305140709251})
        self.assertEqual((changed["a"]["date"], changed["list"]), (20240305140709251, [1, None, 3]))
        result = self.items.update_many({}, {"$set": {"odd": 1}})
        self.assertEqual((result.matched_count, result.modified_count), (250, 125))
        with self.assertRaises(errors.BulkWriteError) as raised:
            self.items.insert_many([{"_id": 1.0}, {"_id": 300}], ordered=False)
        self.assertEqual(raised.exception.details["nInserted"], 1)
        self.items.with_options(write_concern=pymongo.WriteConcern(w=0)).delete_many({"_id": {"$gte": 10}})
        self.assertEqual(self.items.estimated_document_count(), 10)

    def test_listings(self):
        self.items.create_index([("name", -1)])
        self.assertEqual(list(self.items.index_information()), ["_id_", "name_-1"])
        self.assertEqual(self.db.list_collection_names(), ["items"])

    def test_refusals(self):
        items = self.items
        refused = [
            lambda: self.db.command("mapReduce", "items"),
            lambda: items.find_one({"odd": {"$exists": True}}),
            lambda: items.find_one({"name": {"$regex": "("}}),
            lambda: items.find_one({}, collation={"locale": "en"}),
            lambda: items.delete_many({"$where": "true"}),
            lambda: items.aggregate([{"$unwind": "$list"}]),
            lambda: items.update_one({}, {"$inc": {"odd": 1}}),
            lambda: items.update_one({}, {"$set": {"_id": 999}}),
            lambda: items.update_one({}, {"$set": {"a": 1, "a.b": 2}}),
            lambda: items.update_one({"_id": -1}, {"$set": {"a": 1}}, upsert=True),
            lambda: items.replace_one({}, {"a": 1}),
            lambda: items.create_index("name", unique=True),
        ]
        before = list(items.find())
        for number, attempt in enumerate(refused):
            with self.subTest(number), self.assertRaises(errors.OperationFailure):
                attempt()
        self.assertEqual(list(items.find()), before)


def message(body, opcode=2013):
    return struct.pack("<5iB", 21 + len(body), 1, 0, opcode, 0, 0) + body


def read_reply(connection):
    """The body of the next reply on the connection."""

    def exactly(size):
        data = b""
        while len(data) < size:
            piece = connection.recv(size - len(data))
            if not piece:
                raise EOFError("the server hung up")
            data += piece
        return data

    length = struct.unpack("<i", exactly(4))[0]
    return bson.decode(exactly(length - 4)[17:])


def answer_to(data):
    """The first byte of the reply, or nothing when the server hangs up."""
    with socket.create_connection(("127.0.0.1", PORT), timeout=60) as connection:
        try:
            connection.sendall(data)
            connection.shutdown(socket.SHUT_WR)
            return connection.recv(1)
        except TimeoutError:
            raise
        except OSError:
            return b""


class Garbage(unittest.TestCase):
    FIND = bson.encode({"find": "c", "filter": {"$or": [{"a": re.compile("x")}, {"b": [b"y", 1.5]}]}, "$db": "d"})

    def test_malformed(self):
        nested = bson.encode({})
        for _ in range(5000):
            nested = struct.pack("<i", len(nested) + 8) + b"\x03a\0" + nested + b"\0"
        whole = message(self.FIND)
        self.assertTrue(answer_to(whole))
        cases = [b"GET / HTTP/1.1\r\nHost: x\r\n\r\n", b"\xff" * 64, bytes(64), message(self.FIND, opcode=7)]
        cases += [message(nested), message(self.FIND[:-9]), message(self.FIND + b"\x01\xff\xff\xff\x7f")]
        cases += [whole[:length] for length in range(1, len(whole), 7)]
        for data in cases:
            self.assertEqual(answer_to(data), b"", data[:40])

    def test_messages_in_any_pieces(self):
        """Messages that share a read, and a large one that comes a few bytes at a time, are each answered in turn."""
        ping = message(bson.encode({"ping": 1, "$db": "d"}))
        text = "x" * 3_000_000
        large = message(bson.encode({"insert": "c", "documents": [{"_id": 1, "text": text}], "$db": "d"}))
        find = message(bson.encode({"find": "c", "filter": {"_id": 1}, "$db": "d"}))
        with socket.create_connection(("127.0.0.1", PORT), timeout=60) as connection:
            connection.sendall(ping + ping + large[:3])
            cuts = [3, 10, 70_000, 2_000_000, len(large)]
            for begin, end in zip(cuts, cuts[1:]):
                time.sleep(0.05)
                connection.sendall(large[begin:end])
            connection.sendall(find + ping)
            answers = [read_reply(connection) for _ in range(5)]
        self.assertEqual([answer["ok"] for answer in answers], [1.0] * 5)
        self.assertEqual(answers[2]["n"], 1)
        self.assertEqual(answers[3]["cursor"]["firstBatch"], [{"_id": 1, "text": text}])

    def test_mutations(self):
        chance = random.Random(1)
        for _ in range(500):
            body = bytearray(self.FIND)
            body[chance.randrange(len(body))] = chance.choice([0, 1, 3, 4, 5, 11, 127, 255])
            answer_to(message(body))


unittest.main()
