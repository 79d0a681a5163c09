CREATE TABLE dsql_emp (id NUMBER(4), name VARCHAR2(20), hired DATE);
INSERT INTO dsql_emp VALUES (1, 'Sato', DATE '2020-01-15');
INSERT INTO dsql_emp VALUES (2, 'Suzuki', DATE '2021-06-01');
INSERT INTO dsql_emp VALUES (3, 'Tanaka', DATE '2022-03-31');
-- A query with a bind, its columns defined and fetched one row at a time.
DECLARE
  c     INTEGER := DBMS_SQL.OPEN_CURSOR;
  id    NUMBER;
  name  VARCHAR2(20);
  hired DATE;
  n     INTEGER;
BEGIN
  DBMS_SQL.PARSE(c, 'SELECT id, name, hired FROM dsql_emp WHERE id >= :low ORDER BY id', DBMS_SQL.NATIVE);
  DBMS_SQL.BIND_VARIABLE(c, ':low', 2);
  DBMS_SQL.DEFINE_COLUMN(c, 1, id);
  DBMS_SQL.DEFINE_COLUMN(c, 2, name, 20);
  DBMS_SQL.DEFINE_COLUMN(c, 3, hired);
  n := DBMS_SQL.EXECUTE(c);
  WHILE DBMS_SQL.FETCH_ROWS(c) > 0 LOOP
    DBMS_SQL.COLUMN_VALUE(c, 1, id);
    DBMS_SQL.COLUMN_VALUE(c, 2, name);
    DBMS_SQL.COLUMN_VALUE(c, 3, hired);
    DBMS_OUTPUT.PUT_LINE(id || ' ' || name || ' ' || TO_CHAR(hired, 'YYYY-MM-DD'));
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('rows fetched ' || DBMS_SQL.LAST_ROW_COUNT);
  DBMS_SQL.CLOSE_CURSOR(c);
  IF c IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('closed');
  END IF;
END;
/
-- DESCRIBE_COLUMNS reports the query's columns with Oracle's type codes.
DECLARE
  c    INTEGER := DBMS_SQL.OPEN_CURSOR;
  cols DBMS_SQL.DESC_TAB;
  n    INTEGER;
BEGIN
  DBMS_SQL.PARSE(c, 'SELECT id, name, hired FROM dsql_emp', DBMS_SQL.NATIVE);
  DBMS_SQL.DESCRIBE_COLUMNS(c, n, cols);
  FOR i IN 1 .. n LOOP
    DBMS_OUTPUT.PUT_LINE(cols(i).col_name || ' type ' || cols(i).col_type || ' max ' || cols(i).col_max_len);
  END LOOP;
  DBMS_SQL.CLOSE_CURSOR(c);
END;
/
-- DML reports the rows it processed; a block's OUT placeholder is read back by name.
DECLARE
  c     INTEGER := DBMS_SQL.OPEN_CURSOR;
  n     INTEGER;
  total NUMBER;
BEGIN
  DBMS_SQL.PARSE(c, 'UPDATE dsql_emp SET name = UPPER(name) WHERE id < :lim', DBMS_SQL.NATIVE);
  DBMS_SQL.BIND_VARIABLE(c, 'lim', 3);
  n := DBMS_SQL.EXECUTE(c);
  DBMS_OUTPUT.PUT_LINE('updated ' || n);
  DBMS_SQL.PARSE(c, 'BEGIN SELECT SUM(id) INTO :total FROM dsql_emp WHERE name = UPPER(name); END;', DBMS_SQL.NATIVE);
  DBMS_SQL.BIND_VARIABLE(c, ':total', 0);
  n := DBMS_SQL.EXECUTE(c);
  DBMS_SQL.VARIABLE_VALUE(c, ':total', total);
  DBMS_OUTPUT.PUT_LINE('block total ' || total);
  DBMS_SQL.CLOSE_CURSOR(c);
END;
/
-- EXECUTE_AND_FETCH with exact: exactly one row, or SELECT INTO's errors.
DECLARE
  c    INTEGER := DBMS_SQL.OPEN_CURSOR;
  n    INTEGER;
  name VARCHAR2(20);
BEGIN
  DBMS_SQL.PARSE(c, 'SELECT name FROM dsql_emp WHERE id = 3', DBMS_SQL.NATIVE);
  DBMS_SQL.DEFINE_COLUMN(c, 1, name, 20);
  n := DBMS_SQL.EXECUTE_AND_FETCH(c, TRUE);
  DBMS_SQL.COLUMN_VALUE(c, 1, name);
  DBMS_OUTPUT.PUT_LINE(n || ' ' || name);
  DBMS_SQL.PARSE(c, 'SELECT name FROM dsql_emp', DBMS_SQL.NATIVE);
  DBMS_SQL.DEFINE_COLUMN(c, 1, name, 20);
  BEGIN
    n := DBMS_SQL.EXECUTE_AND_FETCH(c, TRUE);
  EXCEPTION
    WHEN TOO_MANY_ROWS THEN
      DBMS_OUTPUT.PUT_LINE('too many rows');
  END;
  DBMS_SQL.CLOSE_CURSOR(c);
END;
/
-- A number that is no open cursor is refused, and DBMS_SQL stays refused in the session.
DECLARE
  c INTEGER;
BEGIN
  IF NOT DBMS_SQL.IS_OPEN(12345) THEN
    DBMS_OUTPUT.PUT_LINE('not open');
  END IF;
  BEGIN
    DBMS_SQL.PARSE(12345, 'SELECT 1 FROM dual', DBMS_SQL.NATIVE);
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE(SQLERRM);
  END;
  c := DBMS_SQL.OPEN_CURSOR;
EXCEPTION
  WHEN OTHERS THEN
    DBMS_OUTPUT.PUT_LINE('then: ' || SQLERRM);
END;
/
