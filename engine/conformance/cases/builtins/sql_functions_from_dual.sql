DECLARE
  v VARCHAR2(40);
  n NUMBER;
BEGIN
  SELECT DECODE(NULL, NULL, 'NULL matches NULL', 'no match') INTO v FROM dual;
  DBMS_OUTPUT.PUT_LINE(v);
  SELECT DECODE(3, 1, 'one', 2, 'two', 'other') INTO v FROM dual;
  DBMS_OUTPUT.PUT_LINE(v);
  SELECT UPPER('abc') || LENGTH('hello'), 1/4 INTO v, n FROM dual;
  DBMS_OUTPUT.PUT_LINE(v || ' ' || n);
  SELECT USER INTO v FROM dual;
  DBMS_OUTPUT.PUT_LINE(v);
END;
/
