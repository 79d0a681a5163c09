DECLARE
  v VARCHAR2(5);
BEGIN
  v := 'abcde';
  DBMS_OUTPUT.PUT_LINE(v || ' ' || LENGTH(v));
  v := 'abcdef';
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
DECLARE
  v VARCHAR2(3) := 'abcd';
BEGIN
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
DECLARE
  v VARCHAR2(3);
BEGIN
  v := 'ab';
  v := v || 'cd';
  DBMS_OUTPUT.PUT_LINE('not reached');
EXCEPTION
  WHEN VALUE_ERROR THEN
    DBMS_OUTPUT.PUT_LINE(SQLERRM);
    DBMS_OUTPUT.PUT_LINE('v unchanged: ' || v);
END;
/
