CREATE TABLE src (id NUMBER, amount NUMBER);
CREATE TABLE small (id NUMBER, amount NUMBER);
CREATE TABLE big (id NUMBER, amount NUMBER);
CREATE TABLE other (id NUMBER);
CREATE TABLE audit_all (id NUMBER, tag VARCHAR2(5));
INSERT INTO src VALUES (1, 5);
INSERT INTO src VALUES (2, 50);
INSERT INTO src VALUES (3, 500);
INSERT INTO src VALUES (4, NULL);
COMMIT;

CREATE PROCEDURE counts IS
  a PLS_INTEGER;
  b PLS_INTEGER;
  c PLS_INTEGER;
  d PLS_INTEGER;
BEGIN
  SELECT COUNT(*) INTO a FROM small;
  SELECT COUNT(*) INTO b FROM big;
  SELECT COUNT(*) INTO c FROM other;
  SELECT COUNT(*) INTO d FROM audit_all;
  DBMS_OUTPUT.PUT_LINE('small ' || a || ', big ' || b || ', other ' || c || ', audit ' || d);
END;
/

DECLARE
  v_tag VARCHAR2(5) := 'run1';
BEGIN
  INSERT ALL
    INTO audit_all (id, tag) VALUES (id, v_tag)
    INTO other VALUES (id * 10)
  SELECT id, amount FROM src WHERE id <= 2;
  DBMS_OUTPUT.PUT_LINE('unconditional: ' || SQL%ROWCOUNT);
  counts;
  ROLLBACK;

  INSERT ALL
    WHEN amount < 100 THEN INTO small VALUES (id, amount)
    WHEN amount >= 10 THEN INTO big VALUES (id, amount) INTO audit_all VALUES (id, 'big')
    ELSE INTO other VALUES (id)
  SELECT id, amount FROM src;
  DBMS_OUTPUT.PUT_LINE('all: ' || SQL%ROWCOUNT);
  counts;
  ROLLBACK;

  INSERT FIRST
    WHEN amount < 100 THEN INTO small VALUES (id, amount)
    WHEN amount >= 10 THEN INTO big
    ELSE INTO other VALUES (id)
  SELECT id, amount FROM src;
  DBMS_OUTPUT.PUT_LINE('first: ' || SQL%ROWCOUNT);
  counts;
  ROLLBACK;
END;
/
