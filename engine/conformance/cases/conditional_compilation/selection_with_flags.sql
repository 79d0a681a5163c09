ALTER SESSION SET PLSQL_CCFLAGS = 'debug:TRUE, lvl:2, Lvl:3';
BEGIN
  $IF $$debug $THEN
    DBMS_OUTPUT.PUT_LINE('debug on');
  $ELSE
    DBMS_OUTPUT.PUT_LINE('debug off');
  $END
  $IF $$lvl = 1 $THEN
    DBMS_OUTPUT.PUT_LINE('level 1');
  $ELSIF $$lvl = 3 $THEN
    DBMS_OUTPUT.PUT_LINE('level 3, the last flag of that name');
  $ELSE
    DBMS_OUTPUT.PUT_LINE('other level');
  $END
  $IF $$undefined_flag IS NULL $THEN
    DBMS_OUTPUT.PUT_LINE('an unknown flag is NULL');
  $END
  $IF $$undefined_flag $THEN
    DBMS_OUTPUT.PUT_LINE('never');
  $ELSE
    DBMS_OUTPUT.PUT_LINE('a NULL condition selects the $ELSE text');
  $END
  $IF $$debug AND NOT ($$lvl > 5 OR $$lvl IS NULL) $THEN
    DBMS_OUTPUT.PUT_LINE('combined: ' || $$lvl * 10);
  $END
  $IF $$debug $THEN
    $IF $$lvl < 3 $THEN
      DBMS_OUTPUT.PUT_LINE('nested: low');
    $ELSE
      DBMS_OUTPUT.PUT_LINE('nested: high');
    $END
  $END
END;
/
ALTER SESSION SET PLSQL_CCFLAGS = '';
BEGIN
  $IF $$debug $THEN
    DBMS_OUTPUT.PUT_LINE('debug on');
  $ELSE
    DBMS_OUTPUT.PUT_LINE('flags cleared');
  $END
END;
/
