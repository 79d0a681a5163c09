CREATE TABLE stock (id NUMBER CONSTRAINT stock_pk PRIMARY KEY, qty NUMBER, note VARCHAR2(10));
CREATE TABLE delta (id NUMBER, qty NUMBER);
INSERT INTO stock VALUES (1, 10, 'a');
INSERT INTO stock VALUES (2, 20, 'b');
INSERT INTO stock VALUES (3, 30, 'c');
INSERT INTO delta VALUES (1, 5);
INSERT INTO delta VALUES (3, -30);
INSERT INTO delta VALUES (4, 40);
INSERT INTO delta VALUES (5, 0);
COMMIT;

CREATE PROCEDURE show_stock IS
BEGIN
  FOR r IN (SELECT id, qty, note FROM stock ORDER BY id) LOOP
    DBMS_OUTPUT.PUT_LINE(r.id || ' ' || r.qty || ' ' || r.note);
  END LOOP;
END;
/

BEGIN
  MERGE INTO stock s
  USING delta d
  ON (s.id = d.id)
  WHEN MATCHED THEN
    UPDATE SET s.qty = s.qty + d.qty, s.note = 'upd'
    DELETE WHERE s.qty = 0
  WHEN NOT MATCHED THEN
    INSERT (id, qty, note) VALUES (d.id, d.qty, 'new')
    WHERE d.qty > 0;
  DBMS_OUTPUT.PUT_LINE('merged ' || SQL%ROWCOUNT);
  show_stock;
  ROLLBACK;
END;
/

DECLARE
  v_bonus NUMBER := 100;
BEGIN
  MERGE INTO stock t
  USING (SELECT id, qty * 2 AS dbl FROM delta WHERE id <= 2) src
  ON (t.id = src.id)
  WHEN MATCHED THEN UPDATE SET qty = src.dbl + v_bonus WHERE t.qty < 100;
  DBMS_OUTPUT.PUT_LINE('updated ' || SQL%ROWCOUNT);
  MERGE INTO stock t
  USING (SELECT 9 AS id FROM dual) src
  ON (t.id = src.id)
  WHEN NOT MATCHED THEN INSERT VALUES (src.id, v_bonus, 'only');
  DBMS_OUTPUT.PUT_LINE('inserted ' || SQL%ROWCOUNT);
  show_stock;
  ROLLBACK;
END;
/

DECLARE
  PROCEDURE try(p_sql VARCHAR2) IS
  BEGIN
    EXECUTE IMMEDIATE p_sql;
    DBMS_OUTPUT.PUT_LINE('ok: ' || SQL%ROWCOUNT);
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE(SQLERRM);
  END;
BEGIN
  INSERT INTO delta VALUES (1, 7);
  try('MERGE INTO stock s USING delta d ON (s.id = d.id) '
      || 'WHEN MATCHED THEN UPDATE SET s.qty = d.qty');
  try('MERGE INTO stock s USING delta d ON (s.id = d.id) '
      || 'WHEN MATCHED THEN UPDATE SET s.id = d.id');
  try('MERGE INTO stock s USING (SELECT 2 AS id FROM dual UNION ALL SELECT 8 FROM dual) d '
      || 'ON (s.id = d.id + 1) WHEN MATCHED THEN UPDATE SET s.note = ''x'' '
      || 'WHEN NOT MATCHED THEN INSERT (id, qty) VALUES (1, 0)');
  ROLLBACK;
  show_stock;
END;
/
