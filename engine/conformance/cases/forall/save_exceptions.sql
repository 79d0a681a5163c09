CREATE TABLE items (id NUMBER(3) NOT NULL, code VARCHAR2(3));
DECLARE
  TYPE id_list IS TABLE OF NUMBER;
  TYPE code_list IS TABLE OF VARCHAR2(10);
  ids id_list := id_list(1, NULL, 3, 4, 5000);
  codes code_list := code_list('a', 'b', 'toolong', 'd', 'e');
  array_dml EXCEPTION;
  PRAGMA EXCEPTION_INIT(array_dml, -24381);
  n NUMBER;
BEGIN
  FORALL i IN 1 .. ids.COUNT SAVE EXCEPTIONS
    INSERT INTO items VALUES (ids(i), codes(i));
EXCEPTION
  WHEN array_dml THEN
    DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM);
    DBMS_OUTPUT.PUT_LINE('inserted ' || SQL%ROWCOUNT);
    DBMS_OUTPUT.PUT_LINE('failed ' || SQL%BULK_EXCEPTIONS.COUNT);
    FOR j IN 1 .. SQL%BULK_EXCEPTIONS.COUNT LOOP
      DBMS_OUTPUT.PUT_LINE(SQL%BULK_EXCEPTIONS(j).ERROR_INDEX || ': ORA-' ||
                           SQL%BULK_EXCEPTIONS(j).ERROR_CODE);
    END LOOP;
    SELECT COUNT(*) INTO n FROM items;
    DBMS_OUTPUT.PUT_LINE('rows ' || n);
END;
/
DECLARE
  TYPE id_list IS TABLE OF NUMBER;
  ids id_list := id_list(7, 8, NULL, 9);
  n NUMBER;
BEGIN
  FORALL i IN 1 .. ids.COUNT
    INSERT INTO items VALUES (ids(i), 'x');
EXCEPTION
  WHEN OTHERS THEN
    DBMS_OUTPUT.PUT_LINE(SQLCODE);
    SELECT COUNT(*) INTO n FROM items WHERE code = 'x';
    DBMS_OUTPUT.PUT_LINE('kept ' || n);
END;
/
DECLARE
  TYPE id_list IS TABLE OF NUMBER;
  ids id_list := id_list(11, NULL);
BEGIN
  FORALL i IN 1 .. 2 SAVE EXCEPTIONS
    INSERT INTO items VALUES (ids(i), 'y');
END;
/
