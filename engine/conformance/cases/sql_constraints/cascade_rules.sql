CREATE TABLE orders (id NUMBER PRIMARY KEY, note VARCHAR2(10));
CREATE TABLE lines (
  order_id NUMBER CONSTRAINT lines_order_fk REFERENCES orders (id) ON DELETE CASCADE,
  qty      NUMBER
);
CREATE TABLE notes (
  order_id NUMBER,
  text     VARCHAR2(10),
  CONSTRAINT notes_order_fk FOREIGN KEY (order_id) REFERENCES orders ON DELETE SET NULL
);
CREATE TABLE tree (
  id     NUMBER CONSTRAINT tree_pk PRIMARY KEY,
  parent NUMBER CONSTRAINT tree_parent_fk REFERENCES tree ON DELETE CASCADE
);
INSERT INTO orders VALUES (1, 'a');
INSERT INTO orders VALUES (2, 'b');
INSERT INTO lines VALUES (1, 10);
INSERT INTO lines VALUES (1, 11);
INSERT INTO lines VALUES (2, 20);
INSERT INTO notes VALUES (1, 'n1');
INSERT INTO notes VALUES (2, 'n2');
INSERT INTO tree VALUES (1, NULL);
INSERT INTO tree VALUES (2, 1);
INSERT INTO tree VALUES (3, 2);
INSERT INTO tree VALUES (4, NULL);
COMMIT;

DECLARE
  n PLS_INTEGER;
  m PLS_INTEGER;
BEGIN
  DELETE FROM orders WHERE id = 1;
  DBMS_OUTPUT.PUT_LINE('orders deleted: ' || SQL%ROWCOUNT);
  SELECT COUNT(*) INTO n FROM lines;
  SELECT COUNT(*) INTO m FROM notes WHERE order_id IS NULL;
  DBMS_OUTPUT.PUT_LINE('lines left: ' || n || ', orphaned notes: ' || m);
  DELETE FROM tree WHERE id = 1;
  SELECT COUNT(*) INTO n FROM tree;
  DBMS_OUTPUT.PUT_LINE('tree rows left: ' || n);
  ROLLBACK;
  SELECT COUNT(*) INTO n FROM lines;
  DBMS_OUTPUT.PUT_LINE('after rollback: ' || n);
END;
/
